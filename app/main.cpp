#include "app/calendarapp.h"
#include "app/cmdlineload.h"
#include "platform/ui/msgloop.h"
#include "transfer/cmdline.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

bool IsSet(const char* pszName)
{
    const char* pszValue = std::getenv(pszName);
    return pszValue && *pszValue;
}

// Whether one of the platforms Qt may choose has a display to show the window on.
// Qt's own answer to a missing one is an abort that blames the installation; a
// platform that needs no display (offscreen) is left to Qt.
bool HasDisplay()
{
    const char* pszPlatforms = std::getenv("QT_QPA_PLATFORM");
    if (!pszPlatforms || !*pszPlatforms)
        return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
    // A list such as "wayland;xcb" is tried in order.
    std::string_view platforms(pszPlatforms);
    while (!platforms.empty()) {
        const std::size_t end = platforms.find(';');
        const std::string_view platform = platforms.substr(0, end);
        if (platform.starts_with("xcb")) {
            if (IsSet("DISPLAY"))
                return true;
        } else if (platform.starts_with("wayland")) {
            if (IsSet("WAYLAND_DISPLAY"))
                return true;
        } else if (!platform.empty()) {
            return true;
        }
        platforms = end == std::string_view::npos ? std::string_view() : platforms.substr(end + 1);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // The application object lives in the library; naming it here is what links it
    // into the program.
    if (AfxGetApp() != &theApp)
        return 1;
    // Import and export run without a window, before anything of the GUI starts,
    // from the module that holds them.
    if (IsKivantaCommandLine(argc, argv))
        return RunCommandLineModule(argc, argv);
    if (!HasDisplay()) {
        std::fputs("kivanta: no display to show the calendar on; set DISPLAY or WAYLAND_DISPLAY\n", stderr);
        return 1;
    }
    return AfxWinMain(argc, argv);
}
