#pragma once

// The protocol lines (and the status texts, message 47) posted while the
// object lives, kept for a test to look at (posted messages go nowhere
// else meanwhile).

#include <QStringList>

namespace pluvo::testing {

class CapturedProtocol {
public:
    CapturedProtocol();
    ~CapturedProtocol();
    CapturedProtocol(const CapturedProtocol &) = delete;
    CapturedProtocol &operator=(const CapturedProtocol &) = delete;
    QStringList lines;
    QStringList shown;
};

} // namespace pluvo::testing
