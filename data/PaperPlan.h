#pragma once
// The paper a test will have before any question is drawn: its type, the
// questions and pass mark of each result slot, and the time allowed. The
// registration asks it whether a test can be taken at all; the draw fills it.
#include <QChar>
#include <QString>
#include "data/SlotFlags.h"

#include <array>

// What the configuration row gives one result slot of the test type.
struct SlotConfiguration {
    int questions = 0;  // SU_n_QS or K_n_QS
    int passMark = 0;   // SU_n_PASS or K_n_PASS
    int minutes = 0;    // SU_n_TIME or K_n_TIME
};

struct PaperPlan {
    // Result slots 1..12 at [1]..[12]; [0] unused.
    using SlotNumbers = std::array<int, 13>;
    using SlotConfigurations = std::array<SlotConfiguration, 13>;

    QChar paperType = 'K';        // 'S' suitability (slots 1..4, "A".."D"), 'K' knowledge (1..12, "E".."P")
    SlotNumbers SlotQuestions{};  // 0 for a slot left out or not of the paper's type
    SlotNumbers SlotPassMark{};   // likewise
    int startingMinutes = 0;      // the starting value of MinutesLeft

    // "S" gives a suitability paper; any other test type, even an empty one, a knowledge paper.
    static QChar paperTypeOf(const QString& testType);

    // configured holds the figures of the paper type's own fields (SU_n_... for
    // "S", K_n_... otherwise); entries beyond the type's slots are ignored, and
    // so are the flags of those slots. A flagged slot gets no questions, pass
    // mark 0 and no minutes; a slot configured with 0 questions still adds its minutes.
    static PaperPlan make(const QString& testType, const SlotConfigurations& configured,
                          const SlotFlags& passedInCourse);

    bool isSuitability() const { return paperType == 'S'; }
    int slotCount() const;           // 4 or 12
    QChar letterOf(int slot) const;  // the category of a slot of this paper
    int PaperTotal() const;          // the sum of the SlotQuestions
    int slotEnd(int slot) const;     // the last paper position of a slot: SlotQuestions of slots 1..slot
};

namespace PaperRefusal {
inline const QString NoQuestions =
    QStringLiteral("This test cannot start: the configuration gives its categories no questions.");
inline const QString NoTime =
    QStringLiteral("This test cannot start: it is timed, but the configuration gives its categories no time.");
inline const QString NegativeQuestions =
    QStringLiteral("This test cannot start: the configuration gives a category a negative number of questions.");

// Why a planned paper cannot be taken, in words for the clerk; empty when it
// can. timerOn: USE_TIMER is "Y".
QString reason(const PaperPlan& plan, bool timerOn);
}  // namespace PaperRefusal
