// The first look at an iCalendar file before libical parses it: its lines, their
// shape, the nesting of its components and the bounds that keep a hostile file from
// costing more than a real one, each failure with the line it is on. libical itself
// names no lines, so the scan also keeps where each component and property starts.
#pragma once

#include <string>
#include <vector>

// Bounds on what a calendar file may hold. Real files stay far below them.
inline constexpr std::size_t ICS_MAX_LINE_BYTES = 1024 * 1024;  // one unfolded line
inline constexpr int ICS_MAX_DEPTH = 16;                        // components within components

struct CIcsScanComponent {
    std::string strName;           // VEVENT, VTIMEZONE, ... in capitals
    int nLine = 0;                 // the line of its BEGIN
    std::vector<int> propertyLines;  // the first line of each of its properties, in order
};

struct CIcsScan {
    bool bOk = false;
    int nErrorLine = 0;
    std::string strError;
    // Every component in the order of its BEGIN lines, as libical's tree lists them
    // depth first.
    std::vector<CIcsScanComponent> components;
};

// Scans data, the whole file. bOk when every line is a content line (NAME, optional
// parameters, ':' and the value; folded lines joined), every BEGIN has its END,
// nothing stands outside a VCALENDAR, at least one VCALENDAR is there, and the
// bounds above hold. A byte-order mark before the first line is allowed.
CIcsScan ScanIcs(const std::string& data);
