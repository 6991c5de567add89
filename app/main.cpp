#include "app/calendarapp.h"
#include "platform/msgloop.h"
#include "transfer/cmdline.h"

int main(int argc, char** argv)
{
    // The application object lives in the library; naming it here is what links it
    // into the program.
    if (AfxGetApp() != &theApp)
        return 1;
    // Import and export run without a window, before anything of the GUI starts.
    if (IsKivantaCommandLine(argc, argv))
        return RunKivantaCommandLine(argc, argv);
    return AfxWinMain(argc, argv);
}
