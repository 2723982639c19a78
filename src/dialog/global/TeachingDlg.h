// The tutorial's lesson choice: four lesson pictures with a dressed avatar each, which dances while
// the mouse rests on it; lessons up to the progress are open, the others blacked out. A chosen
// lesson leads to the key window, whose `next` puts the default keys back and closes with result 0.
#pragma once

#include <array>
#include <cstdint>

#include "DlgBase.h"

class CMotionResource;
struct PlayerRecordFields;

namespace Ctl2D {
class CCtlAvtShow;
}

// A tutorial lesson's dancer: gender (1 male) and the items of body slots 0 to 5.
struct TeachingLesson {
    uint8_t gender;
    int32_t items[6];
};

class CTeachingDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "TeachingDlg\\TeachingDlg.xml";
    static constexpr int LESSONS = 4;
    static constexpr uint8_t RESULT_START = 0;
    static constexpr uint8_t RESULT_QUIT = 4;
    // The keys `next` binds: A S W D, then the arrows (key codes of the input layer).
    static constexpr uint8_t kDefaultKeys[8] = {30, 31, 17, 32, 203, 208, 200, 205};

    static const TeachingLesson& Lesson(int lesson);
    // Dresses `record` as the lesson's dancer: skin 0, body-height class 1, slots 6 on empty.
    static void DressLesson(int lesson, PlayerRecordFields& record);
    // The settings' progress (0-4); a value out of range is clamped and logged.
    static int Progress();
    // The lesson chosen last (0-3), kept for the run; the tutorial plays it.
    static int ChosenLesson();
    static void SetChosenLesson(int lesson);
    // The player's keys from before `next` put the defaults in; false when none are kept. The
    // tutorial gives them back when it is left.
    static bool TakePlayerKeys(uint8_t codes[8]);

    CTeachingDlg();
    ~CTeachingDlg() override;

    void Activate() override;
    void Deactivate() override;
    void Create() override;
    void Update() override;
    void RequestClose() override;

    void OnAvatarHover(Ctl2D::CCtlElement* source, uint32_t state);
    void OnLessonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPrevClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNextClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnQuitClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    uint8_t GetResult() const { return m_byResult; }
    bool IsLessonChosen() const { return m_bLessonChosen != 0; }
    Ctl2D::CCtlAvtShow* GetViewer(int lesson) const { return m_views[static_cast<size_t>(lesson)]; }
    // The lesson's avatar is moving.
    bool IsDancing(int lesson) const;

private:
    int LessonOf(const std::array<Ctl2D::CCtlBase*, LESSONS>& controls, const Ctl2D::CCtlElement* source) const;
    void EnableLessonButtons();
    // Plays the lesson's motion once from its start and holds the first pose.
    void HoldFirstPose(int lesson);

    uint8_t m_byResult = RESULT_START;
    uint8_t m_bLessonChosen = 0;
    int m_nProgress = 0;
    std::array<Ctl2D::CCtlAvtShow*, LESSONS> m_views{};
    std::array<Ctl2D::CCtlBase*, LESSONS> m_hovers{};
    std::array<Ctl2D::CCtlBase*, LESSONS> m_buttons{};
    std::array<CMotionResource*, LESSONS> m_motions{};
    Ctl2D::CCtlBase* m_pModeWindow = nullptr;
    Ctl2D::CCtlBase* m_pKeyWindow = nullptr;
};
