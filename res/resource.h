// Resource ids shared by every part of the program.
#pragma once

// Strings
#define IDS_APP_TITLE                57344   // the application title (AFX_IDS_APP_TITLE)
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

// Icons, bitmaps, menus, dialogs
#define IDD_ABOUTBOX                 100
#define IDR_POPUP_MENU               101
#define IDD_GENERAL_PAGE             103
#define IDD_FONT_PAGE                104
#define IDR_MAINFRAME                128
#define IDD_COLOR_PAGE               134
#define IDB_HOLIDAY_NORMAL           137
#define IDB_HOLIDAY_SETTING          138
#define IDD_MEMO                     139
#define IDB_HOLIDAY_NORMAL_MASK      140
#define IDB_HOLIDAY_SETTING_MASK     141

// Commands and controls of the calendar window
#define ID_HOLIDAY_MODE              105
#define ID_NEXT_MONTH                106
#define ID_PREV_MONTH                107
#define IDC_YEAR_EDIT                108
#define IDC_YEAR_SPIN                109
#define ID_PROPERTIES                32771
#define ID_NEXT_YEAR                 32772
#define ID_PREV_YEAR                 32774
#define ID_APP_ABOUT                 57664
#define ID_APP_EXIT                  57665
#define ID_HELP_INDEX                57667
#define ID_HELP                      57670
#define ID_DEFAULT_HELP              57671
#define ID_MEMO_EDIT                 32775   // the context menu's memo item
// The calendar window's hints, each in Japanese and in English
#define IDS_TIP_PREV_MONTH           61600
#define IDS_TIP_PREV_MONTH_ENGLISH   61601
#define IDS_TIP_NEXT_MONTH           61602
#define IDS_TIP_NEXT_MONTH_ENGLISH   61603
#define IDS_TIP_HOLIDAY_MODE         61604
#define IDS_TIP_HOLIDAY_MODE_ENGLISH 61605
#define IDS_NEXT_YEAR_ARROW          61606
#define IDS_NEXT_YEAR_ARROW_ENGLISH  61607
#define IDS_PREV_YEAR_ARROW          61608
#define IDS_PREV_YEAR_ARROW_ENGLISH  61609
#define IDS_MENU_MEMO                61610
#define IDS_MENU_MEMO_ENGLISH        61611
// What a screen reader hears of a day: a switched-off holiday, and the notes told
// on the cursor's day when its mode or its mark changes
#define IDS_HOLIDAY_AS_WORKING_DAY   61612
#define IDS_HOLIDAY_AS_WORKING_DAY_ENGLISH 61613
#define IDS_NOTE_HOLIDAY_MODE        61614
#define IDS_NOTE_HOLIDAY_MODE_ENGLISH 61615
#define IDS_NOTE_NORMAL_MODE         61616
#define IDS_NOTE_NORMAL_MODE_ENGLISH 61617
#define IDS_NOTE_WORKING_DAY         61620
#define IDS_NOTE_WORKING_DAY_ENGLISH 61621

// The memo editor
#define IDD_MEMO_DIALOG              139     // the same template as IDD_MEMO
#define IDC_MEMO_DELETE              1050
#define IDC_MEMO_EDIT                1051
#define IDC_MEMO_DATE                1052
#define IDC_MEMO_YEARLY_LABEL        1053    // "毎年(&Y)": the yearly memo's field
#define IDC_MEMO_DATED_EDIT          1054    // the dated memo of the day
#define IDC_MEMO_DATED_LABEL         1055    // "2026/12/24 この日だけ(&O)"

// The properties sheet and its pages
#define IDS_PROPERTIES_CAPTION       102
#define IDC_JAPANESE                 1000
#define IDC_ENGLISH                  1001
#define IDC_SUNDAY                   1002
#define IDC_MONDAY                   1003
#define IDC_TUESDAY                  1004
#define IDC_WEDNESDAY                1005
#define IDC_THURSDAY                 1006
#define IDC_FRIDAY                   1007
#define IDC_SATURDAY                 1008
#define IDC_DISP_TODAY               1011
#define IDC_SAMPLE                   1012
#define IDC_TODAY_COLOR              1013
#define IDC_TODAY_BOX                1014
#define IDC_FACE_NAME                1021
#define IDC_POINT_SIZE               1022
#define IDC_FONT_TYPE                1025
#define IDC_ORDINARY_LABEL           1026
#define IDC_HOLIDAY_LABEL            1027
#define IDC_TODAY_LABEL              1028
#define IDC_BACK_LABEL               1029
#define IDC_ORDINARY_SET             1030
#define IDC_HOLIDAY_SET              1031
#define IDC_TODAY_SET                1032
#define IDC_BACK_SET                 1033
#define IDC_DATE_GROUP               1038
#define IDC_DAYS_OFF_GROUP           1039
#define IDC_TODAY_GROUP              1040
#define IDC_SAMPLE_GROUP             1041
#define IDC_FACE_LABEL               1042
#define IDC_SIZE_LABEL               1043
#define IDC_MEMO_TIME_SPIN           1045
#define IDC_MEMO_TIME                1046
#define IDC_MEMO_TIME_LABEL          1049
#define IDS_FIXED_RASTER             57675
#define IDS_PROPORTIONAL_RASTER      57676
#define IDS_FIXED_TRUETYPE           57677
#define IDS_PROPORTIONAL_TRUETYPE    57678

// Holidays by the law of each year, and the properties sheet's Holidays page
#define IDD_HOLIDAY_PAGE             143
#define IDC_RULES_GROUP              1060
#define IDC_RULES_LAW                1061
#define IDC_RULES_TABLE              1062
#define IDC_HOLIDAY_LIST_LABEL       1063
#define IDC_HOLIDAY_LIST             1064
#define IDS_HOLIDAY_GANJITSU         58100
#define IDS_HOLIDAY_KENKOKU_LAW      58101
#define IDS_HOLIDAY_SHOUWA           58102
#define IDS_HOLIDAY_YAMA             58103
#define IDS_HOLIDAY_SPORTS           58104
#define IDS_HOLIDAY_FURIKAE          58105
#define IDS_HOLIDAY_KOKUMIN          58106
#define IDS_HOLIDAY_1959_WEDDING     58107
#define IDS_HOLIDAY_1989_FUNERAL     58108
#define IDS_HOLIDAY_ENTHRONEMENT     58109
#define IDS_HOLIDAY_1993_WEDDING     58110
#define IDS_HOLIDAY_2019_ACCESSION   58111
#define IDS_HOLIDAY_2019_ENTHRONEMENT 58112
#define IDS_HOLIDAY_DAY_OFF          58113
#define IDS_HOLIDAY_LIST_LABEL       58114
// What screen readers are told: the main window's controls, and what a day is, in
// Japanese and in English (the Language setting)
#define IDS_ACCESS_PREV_MONTH        58120
#define IDS_ACCESS_NEXT_MONTH        58121
#define IDS_ACCESS_HOLIDAY_MODE      58122
#define IDS_ACCESS_YEAR              58123
#define IDS_ACCESS_DAY_OFF           58124
#define IDS_ACCESS_TODAY             58125
#define IDS_ACCESS_DAY_OFF_ENGLISH   58126
#define IDS_ACCESS_TODAY_ENGLISH     58127
// The almanac notes (暦注) on the Holidays page
#define IDC_KOYOMI_GROUP             1065
#define IDC_KOYOMI_ROKUYOU           1066
#define IDC_KOYOMI_KYUREKI           1067
#define IDC_KOYOMI_SEKKI             1068
// Years by era (和暦), beside the almanac notes
#define IDC_JAPANESE_ERA             1069
// Writes to the hive that did not happen, told to the user
#define IDS_MEMO_NOT_SAVED           61440
#define IDS_MEMO_NOT_OPENED          61441
#define IDS_SETTINGS_NOT_SAVED       61442
#define IDS_HOLIDAY_NOT_SAVED        61443
#define IDS_HIVE_READ_ONLY           61444
#define IDS_HIVE_FULL                61445
#define IDS_HIVE_BUSY                61446
#define IDS_HIVE_DENIED              61447
#define IDS_HIVE_FAILED              61448
#define IDS_HIVE_NOT_READ            61449
#define IDS_HIVE_FOLDER_LINK         61450
#define IDS_HIVE_NO_MEMORY           61451
#define IDS_HIVE_UNREADABLE          61452
#define IDS_HIVE_READ_AGAIN          61453
#define IDS_HIVE_SET_ASIDE           61454
#define IDS_HIVE_READ_DENIED         61455
#define IDS_HIVE_ROWS_KEPT           61480
#define IDS_HIVE_LOG_KEPT            61481
#define IDS_HIVE_NOT_A_HIVE          61482
