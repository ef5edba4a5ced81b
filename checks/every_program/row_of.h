// Every program's tests keep a table with a row a program, and each
// program's test runs its own program's row.
#pragma once

#include <cstddef>
#include <string_view>

namespace every_program {

// The row whose name is the program's, or none; checked at compile time.
template <typename Row, std::size_t N>
constexpr const Row* rowOf(const Row (&rows)[N], std::string_view program)
{
    for (const Row& row : rows) {
        if (row.name == program) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace every_program
