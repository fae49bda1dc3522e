#pragma once

// The yes/no question of the data model with its two answers for all the
// remaining items ("Ano všem", "Ne všem"), asked through the Host.

#include <QString>

namespace pluvo {

class TdotazF1 {
public:
    QString Caption;
    QString Label1, Label2, Label3;
    // Whether "Ano všem" and "Ne všem" are offered.
    bool ShowForAllButtons = true;
    // The answer: yes, and whether it holds for all remaining items.
    bool odpoved = false;
    bool vsem = false;

    // Shows the question (the three lines, empty ones left out) and sets the
    // answer; a closed question counts as "Ne". Pending messages run after.
    void ShowModal();
};

// A question asked once per item of one run (one correction, one loading):
// once it was answered "Ano všem" or "Ne všem", that answer holds for the
// rest of the run and the question is not shown again. A new run makes a
// new object; nothing is kept between runs.
class TRememberedAnswer {
public:
    // The answer for the next item: the one kept for all, or the person's.
    bool Ask(const QString &caption, const QString &line1, const QString &line2 = QString(),
             const QString &line3 = QString());
    bool HasAnswerForAll() const { return m_kept; }
    void Forget() { m_kept = false; }

private:
    bool m_kept = false;
    bool m_answer = false;
};

} // namespace pluvo
