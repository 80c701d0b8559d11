#pragma once
// TCopyInc: the small list from which the user picks the distance, in
// ticks, at which the event list puts a copy of a row: a whole note down to
// a 64th note of the current resolution, 4, 2 or 1 ticks. A click on an
// entry takes its step and ends the list with OK.

#include <cstdint>

#include "platform/plat_Form.h"

class QListWidget;

class TCopyInc : public plat::Form {
public:
    explicit TCopyInc(QWidget* Owner = nullptr);

    QListWidget* CopyIncBox;

    static constexpr int EntryCount = 10;
    // The step of an entry (0-9) at the current resolution.
    [[nodiscard]] static std::int32_t StepOf(int entry);

    void SetStep(std::int32_t ticks);
    [[nodiscard]] std::int32_t GetStep() const { return m_step; }
    void CopyIncBoxClick(int entry);

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::int32_t m_step = 6;
};
