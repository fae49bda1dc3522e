#pragma once

#include <QString>

#include <stdexcept>

namespace pluvo {

// The platform's error: carries a text for the person (Czech or, for
// platform diagnostics, English) and is raised to callers that report it.
class EPluvoError : public std::runtime_error {
public:
    explicit EPluvoError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A class name that is not registered.
class EClassNotFound : public EPluvoError {
public:
    using EPluvoError::EPluvoError;
};

// The action of a published property failed (a file not written, say).
// Writers of properties by text pass it on to their caller, unlike a text
// that does not fit the property, which they only show.
class EPropertyActionFailed : public EPluvoError {
public:
    using EPluvoError::EPluvoError;
};

// The text of any exception, for message boxes and protocol lines.
inline QString ExceptionText(const std::exception &e)
{
    if (auto *pe = dynamic_cast<const EPluvoError *>(&e))
        return pe->message();
    return QString::fromUtf8(e.what());
}

} // namespace pluvo
