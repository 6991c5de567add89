// The first look at an iCalendar file.
#include "transfer/icsscan.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// The lambda takes unsigned char because std::toupper is undefined for the negative values a plain
// char can have.
std::string Upper(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper;
}

bool IsNameChar(unsigned char c)
{
    return std::isalnum(c) || c == '-';
}

// The name of a content line (up to ';' or ':') and where its value starts; false
// when the line is no content line.
bool SplitContentLine(std::string_view line, std::string_view& name, std::string_view& value)
{
    // A line that starts with another character, or that ends before a ';' or ':', has no name and
    // is refused.
    std::size_t i = 0;
    while (i < line.size() && IsNameChar(static_cast<unsigned char>(line[i])))
        ++i;
    if (i == 0 || i == line.size() || (line[i] != ';' && line[i] != ':'))
        return false;
    name = line.substr(0, i);
    // Parameters may hold ':' inside double quotes.
    bool quoted = false;
    // Starts at the delimiter itself, so NAME:VALUE stops at once. In DTSTART;X="a:b":5 the quoted
    // colon is skipped and the value is 5; an unclosed quote hides the colon and fails the line.
    for (; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            break;
    }
    if (i == line.size())
        return false;
    value = line.substr(i + 1);
    return true;
}

// Checks nesting with a stack of open components while filling the scan it was given. Line must
// get the unfolded lines in file order, and Finish comes after the last one. The scan is held by
// reference and must outlive the scanner.
class CScanner {
public:
    explicit CScanner(CIcsScan& scan) : m_scan(scan) {}

    // One unfolded line that started on physical line nLine; false on a failure,
    // which is then recorded.
    bool Line(std::string_view line, int nLine)
    {
        // Blank lines are skipped wherever they stand, also outside a calendar.
        if (line.empty())
            return true;
        std::string_view name;
        std::string_view value;
        if (!SplitContentLine(line, name, value))
            return Fail(nLine, "this is no iCalendar line (NAME:VALUE)");
        const std::string upper = Upper(name);
        if (upper == "BEGIN")
            return Begin(Upper(value), nLine);
        if (upper == "END")
            return End(Upper(value), nLine);
        if (m_open.empty())
            return Fail(nLine, "this line stands outside BEGIN:VCALENDAR and END:VCALENDAR");
        // The line belongs to the innermost open component, so an alarm's properties do not land
        // in its event.
        m_scan.components[m_open.back()].propertyLines.push_back(nLine);
        return true;
    }

    // With several components open, the innermost is reported, by the line of its BEGIN. An empty
    // file passes the first check and fails for want of a VCALENDAR.
    bool Finish(int nLastLine)
    {
        if (!m_open.empty()) {
            const CIcsScanComponent& open = m_scan.components[m_open.back()];
            return Fail(open.nLine, "BEGIN:" + open.strName + " has no END before the file ends (line " +
                                        std::to_string(nLastLine) + ")");
        }
        if (!m_bCalendar)
            return Fail(1, "the file holds no VCALENDAR");
        return true;
    }

    // Returns false so that a check can report and give up in one statement. Components collected
    // so far stay in the scan.
    bool Fail(int nLine, const std::string& error)
    {
        m_scan.nErrorLine = nLine;
        m_scan.strError = error;
        return false;
    }

private:
    bool Begin(const std::string& name, int nLine)
    {
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return IsNameChar(c); }))
            return Fail(nLine, "BEGIN names no component");
        if (m_open.empty() && name != "VCALENDAR")
            return Fail(nLine, "BEGIN:" + name + " stands outside a VCALENDAR");
        // Tested before the push, so 16 components may be open at once and the 17th BEGIN fails.
        if (static_cast<int>(m_open.size()) >= ICS_MAX_DEPTH)
            return Fail(nLine, "components are nested more than " + std::to_string(ICS_MAX_DEPTH) + " deep");
        m_bCalendar = m_bCalendar || name == "VCALENDAR";
        // The index is taken before the component is appended, when the size is exactly its future
        // position.
        m_open.push_back(m_scan.components.size());
        m_scan.components.push_back({name, nLine, {}});
        return true;
    }

    bool End(const std::string& name, int nLine)
    {
        if (m_open.empty())
            return Fail(nLine, "END:" + name + " has no BEGIN");
        const CIcsScanComponent& open = m_scan.components[m_open.back()];
        // An END must close the innermost BEGIN; crossed pairs fail here even if both names are
        // open.
        if (open.strName != name)
            return Fail(nLine, "END:" + name + " ends BEGIN:" + open.strName + " of line " + std::to_string(open.nLine));
        m_open.pop_back();
        return true;
    }

    CIcsScan& m_scan;
    // Indices into m_scan.components, outermost first. Pointers would dangle when that vector
    // grows.
    std::vector<std::size_t> m_open;
    bool m_bCalendar = false;
};

} // namespace

CIcsScan ScanIcs(const std::string& data)
{
    CIcsScan scan;
    CScanner scanner(scan);
    // Skips a UTF-8 byte-order mark, which would otherwise spoil the name of the first line.
    std::size_t pos = data.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::string logical;
    int nLogicalLine = 0;
    int nLine = 0;
    // A logical line is checked once the next one begins, since only then is it known to have no
    // more folds. nLogicalLine is 0 until the first line is read.
    auto flush = [&]() { return nLogicalLine == 0 || scanner.Line(logical, nLogicalLine); };
    while (pos < data.size()) {
        std::size_t end = data.find('\n', pos);
        if (end == std::string::npos)
            end = data.size();
        std::string_view line(data.data() + pos, end - pos);
        pos = end + 1;
        ++nLine;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) {
            scanner.Fail(nLine, "the line holds a NUL byte");
            return scan;
        }
        // Unfolding drops exactly one blank: "SUM" followed by " MARY:x" gives SUMMARY:x. A blank
        // at the very start of the file continues nothing, so that line stands alone and fails as
        // a content line.
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && nLogicalLine != 0) {
            line.remove_prefix(1);
        } else {
            if (!flush())
                return scan;
            logical.clear();
            nLogicalLine = nLine;
        }
        // Tested before appending, so the joined line does not grow past the bound however many
        // folds follow.
        if (logical.size() + line.size() > ICS_MAX_LINE_BYTES) {
            scanner.Fail(nLogicalLine, "the line is longer than " + std::to_string(ICS_MAX_LINE_BYTES / 1024 / 1024) +
                                           " MiB");
            return scan;
        }
        logical.append(line);
    }
    // No further line triggers the check of the last one, so it is flushed here, before Finish
    // looks at what is still open.
    if (!flush() || !scanner.Finish(nLine))
        return scan;
    scan.bOk = true;
    return scan;
}
