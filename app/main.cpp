#include "app/calendarapp.h"

int main()
{
    theApp.InitInstance();
    return 0;
}
