// An engine file that reaches up into the application and the memo windows.
#include "calendar/calendarmonth.h"
#include "memo/memostore.h"
#include "app/calendarapp.h"
#include "memo/memownd.h"
