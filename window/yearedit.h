// CYearEdit: the year field of the calendar window.
#pragma once

#include "platform/ui/controls.h"

class CYearEdit : public CEdit {
public:
    CYearEdit() = default;
    ~CYearEdit() override = default;

protected:
    // Enter hands the focus back to the main window, which makes the field take
    // the year it holds; every other character is the field's own.
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
};
