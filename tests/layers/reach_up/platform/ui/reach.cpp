// A platform file that reaches up into the window layer.
#include "platform/ui/wnd.h"
#include "window/calendarwnd.h"
