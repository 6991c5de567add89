// Writes the almanac table that the calendar reads (calendar/koyomi.cpp): for every
// year from one before the calendar's first to one after its last, the days of the
// 24 solar terms and of the new moons, worked out by calendar/koyomiastro.cpp: in
// Kyoto's local apparent solar time before 1873, as the Tenpō calendar counted them,
// in JST from then on.
// Run by the build; usage: kivanta_koyomi_table OUTPUT.inc
#include "calendar/koyomiastro.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int FIRST_YEAR = 1850;
constexpr int LAST_YEAR = 2151;

struct YearRow {
    int nTermDays[24] = {};
    std::vector<int> newMoonDays;  // days of the year, 1 January = 1
};

constexpr double JD_1970 = 2440587.5;

double JdeOfCivil(int nYear, int nMonth, int nDay)
{
    return JD_1970 + double(DaysFromCivil(nYear, nMonth, nDay));
}

int DayOfYear(const CivilDate& date)
{
    return int(DaysFromCivil(date.nYear, date.nMonth, date.nDay) - DaysFromCivil(date.nYear, 1, 1)) + 1;
}

// The 24 solar terms of a year, 小寒 (285°) first: term i lies in month i / 2 + 1.
bool AddSolarTerms(int nYear, YearRow& row)
{
    for (int i = 0; i < 24; ++i) {
        const double fLongitude = std::fmod(285.0 + 15.0 * i, 360.0);
        const double jdeGuess = JdeOfCivil(nYear, 1, 6) + i * 365.2422 / 24.0;
        const CivilDate date = AlmanacDateOfJde(SolarLongitudeJde(fLongitude, jdeGuess));
        if (date.nYear != nYear || date.nMonth != i / 2 + 1) {
            std::fprintf(stderr, "kivanta_koyomi_table: the %g° term of %d falls on %d-%02d-%02d\n", fLongitude,
                         nYear, date.nYear, date.nMonth, date.nDay);
            return false;
        }
        row.nTermDays[i] = date.nDay;
    }
    return true;
}

bool AddNewMoons(std::vector<YearRow>& rows)
{
    // From a lunation before the first year to the first after the last.
    int k = int(std::floor((FIRST_YEAR - 2000) * 12.3685)) - 2;
    for (;; ++k) {
        const CivilDate date = AlmanacDateOfJde(NewMoonJde(k));
        if (date.nYear > LAST_YEAR)
            break;
        if (date.nYear < FIRST_YEAR)
            continue;
        std::vector<int>& days = rows[date.nYear - FIRST_YEAR].newMoonDays;
        days.push_back(DayOfYear(date));
        if (days.size() > 13 || (days.size() > 1 && days[days.size() - 1] - days[days.size() - 2] < 29)) {
            std::fprintf(stderr, "kivanta_koyomi_table: new moons of %d out of step\n", date.nYear);
            return false;
        }
    }
    return true;
}

std::string Format(const std::vector<YearRow>& rows)
{
    std::string text =
        "// The almanac table, written by the build (kivanta_koyomi_table, calendar/koyomitable_gen.cpp)\n"
        "// from the astronomy of calendar/koyomiastro.cpp; do not edit. One row a year: the year,\n"
        "// the day of the month of the 24 solar terms from 小寒 (January) to 冬至 (December),\n"
        "// two to a month; then how many new moons the year has and their days of the year\n"
        "// (1 January is 1). Days before 1873 are Kyoto apparent solar time, later ones JST.\n";
    char sz[16];
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const YearRow& row = rows[y];
        text += "{" + std::to_string(FIRST_YEAR + int(y)) + ", {";
        for (int i = 0; i < 24; ++i) {
            std::snprintf(sz, sizeof sz, i ? ",%d" : "%d", row.nTermDays[i]);
            text += sz;
        }
        text += "}, " + std::to_string(row.newMoonDays.size()) + ", {";
        for (std::size_t i = 0; i < row.newMoonDays.size(); ++i) {
            std::snprintf(sz, sizeof sz, i ? ",%d" : "%d", row.newMoonDays[i]);
            text += sz;
        }
        text += "}},\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivanta_koyomi_table OUTPUT.inc\n");
        return 2;
    }
    std::vector<YearRow> rows(LAST_YEAR - FIRST_YEAR + 1);
    for (int y = FIRST_YEAR; y <= LAST_YEAR; ++y) {
        if (!AddSolarTerms(y, rows[y - FIRST_YEAR]))
            return 1;
    }
    if (!AddNewMoons(rows))
        return 1;

    // Written beside the target and renamed over it, so that a failed run leaves
    // no half table for the build to take.
    const std::string text = Format(rows);
    const std::string temp = std::string(argv[1]) + ".tmp";
    std::FILE* pFile = std::fopen(temp.c_str(), "wb");
    if (!pFile || std::fwrite(text.data(), 1, text.size(), pFile) != text.size() || std::fclose(pFile) != 0 ||
        std::rename(temp.c_str(), argv[1]) != 0) {
        std::perror(argv[1]);
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
