#include "app/calendarapp.h"
#include "platform/msgloop.h"

int main(int argc, char** argv)
{
    // The application object lives in the library; naming it here is what links it
    // into the program.
    if (AfxGetApp() != &theApp)
        return 1;
    return AfxWinMain(argc, argv);
}
