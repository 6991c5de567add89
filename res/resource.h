// Resource ids shared by every part of the program.
#pragma once

// Strings
#define IDS_APP_TITLE                57344   // the application title
#define IDS_HOLIDAY_NEWYEAR          57679
#define IDS_HOLIDAY_SEIJIN           57680
#define IDS_HOLIDAY_KENKOKU          57681
#define IDS_HOLIDAY_SHUNBUN          57682
#define IDS_HOLIDAY_MIDORI           57683
#define IDS_HOLIDAY_KENPOU           57684
#define IDS_HOLIDAY_KODOMO           57685
#define IDS_HOLIDAY_UMI              57686
#define IDS_HOLIDAY_KEIROU           57687
#define IDS_HOLIDAY_SHUUBUN          57688
#define IDS_HOLIDAY_TAIIKU           57689
#define IDS_HOLIDAY_BUNKA            57690
#define IDS_HOLIDAY_KINROU           57691
#define IDS_HOLIDAY_TENNOU           57692
#define IDS_HOLIDAY_CHRISTMAS        57693
