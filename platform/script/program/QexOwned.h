#pragma once

// A node the compiler is building and owns until it hands it to its
// parent: freed when the compiler leaves with an error.

#include <utility>

namespace pluvo {

template <typename T> class Owned {
public:
    explicit Owned(T *node = nullptr) : m_node(node) {}
    ~Owned() { delete m_node; }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;

    T *get() const { return m_node; }
    T *operator->() const { return m_node; }
    T &operator*() const { return *m_node; }
    explicit operator bool() const { return m_node != nullptr; }
    // Gives the node away (to a parent that adopts it, or to the caller).
    T *release() { return std::exchange(m_node, nullptr); }
    // Takes another node, freeing the one held.
    void reset(T *node)
    {
        if (node != m_node)
            delete std::exchange(m_node, node);
    }

private:
    T *m_node;
};

} // namespace pluvo
