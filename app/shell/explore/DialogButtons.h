#pragma once

// The bottom bar of the dialogs of this library: "OK" and "Storno" at the
// right, named so that tests and scripts find them.

#include <QBoxLayout>
#include <QPushButton>

#include <utility>

namespace pluvo {

inline std::pair<QPushButton *, QPushButton *> AddOkCancelBar(QWidget *dialog, QBoxLayout *outer)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("OK"));
    auto *cancel = new QPushButton(QStringLiteral("Storno"), dialog);
    cancel->setObjectName(QStringLiteral("Storno"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    return {ok, cancel};
}

} // namespace pluvo
