#pragma once

// Names of parametrised test cases. GoogleTest names a case by its index
// unless told otherwise, and a failing case is then hard to find in a table
// of forty; a name made from the case's own text reads in the output and
// stays the same from build to build.
//
// Header only: every test folder may use it without linking the fixtures.

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace pluvo::test {

// The index (names stay unique when two cases read alike), then the text with
// each run of characters other than ASCII letters and digits made into one
// underscore, since GoogleTest accepts no others; long texts are cut.
inline std::string CaseName(std::size_t index, std::string_view text)
{
    constexpr std::size_t kLongest = 48;
    std::string name = std::to_string(index);
    bool gap = true;
    for (unsigned char c : text) {
        if (name.size() >= kLongest)
            break;
        if (std::isalnum(c) && c < 0x80) {
            if (gap)
                name += '_';
            name += char(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for cases that carry a text
// field: INSTANTIATE_TEST_SUITE_P(Cases, Suite, Values(...), NamedBy<&Case::source>{}).
template <auto Field>
struct NamedBy {
    template <typename Info>
    std::string operator()(const Info &info) const
    {
        return CaseName(info.index, info.param.*Field);
    }
};

} // namespace pluvo::test
