#pragma once

// A program-wide switch set for the length of one operation: the value it
// had is put back when the scope ends, also when the operation throws.

namespace pluvo {

template <typename T> class ScopedSwitch {
public:
    ScopedSwitch(T &variable, T value) : m_variable(variable), m_saved(variable) { m_variable = value; }
    ~ScopedSwitch() { m_variable = m_saved; }
    ScopedSwitch(const ScopedSwitch &) = delete;
    ScopedSwitch &operator=(const ScopedSwitch &) = delete;

private:
    T &m_variable;
    T m_saved;
};

} // namespace pluvo
