// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <array>
#include <climits>
#include <vector>

// Arrays of the quiz state are addressed by the ranges the program uses
// (positions from 1, question numbers from 1, answer indices from 0), not by
// their storage offset. An index outside the range is a program error: it
// stops the program at once, in release builds too, before any memory is
// touched.

namespace IndexCheck {
[[noreturn]] void outOfRange(const char *array, int index, int first, int last);

inline int offset(const char *array, int index, int first, int last)
{
    if (index < first || index > last)
        outOfRange(array, index, first, last);
    return index - first;
}
} // namespace IndexCheck

template<typename T, int First, int Last>
class IndexedArray
{
    static_assert(First <= Last);

public:
    static constexpr int first = First;
    static constexpr int last = Last;
    static constexpr int count = Last - First + 1;

    T &operator[](int index) { return m_items[IndexCheck::offset("array", index, First, Last)]; }
    const T &operator[](int index) const { return m_items[IndexCheck::offset("array", index, First, Last)]; }

    friend bool operator==(const IndexedArray &, const IndexedArray &) = default;

private:
    std::array<T, count> m_items{};
};

// A growable array indexed from 1: created anew with redim(n), shrunk with
// shrinkTo(n), which keeps the first n elements in order.
template<typename T>
class GrowableArray
{
public:
    int size() const { return int(m_items.size()); }

    void redim(int n) { m_items.assign(std::size_t(checkedSize(n)), T{}); }

    void shrinkTo(int n)
    {
        if (checkedSize(n) > size())
            IndexCheck::outOfRange("growable array (new size)", n, 0, size());
        m_items.resize(std::size_t(n));
    }

    T &operator[](int index)
    {
        return m_items[std::size_t(IndexCheck::offset("growable array", index, 1, size()))];
    }
    const T &operator[](int index) const
    {
        return m_items[std::size_t(IndexCheck::offset("growable array", index, 1, size()))];
    }

    friend bool operator==(const GrowableArray &, const GrowableArray &) = default;

private:
    static int checkedSize(int n)
    {
        if (n < 0)
            IndexCheck::outOfRange("growable array (size)", n, 0, INT_MAX);
        return n;
    }

    std::vector<T> m_items;
};

// The two-index form, as in risposte(question, answer): the first index runs
// 1..size() and grows with redim(n), the second has the fixed range
// First2..Last2.
template<typename T, int First2, int Last2>
class GrowableArray2
{
    static_assert(First2 <= Last2);

public:
    static constexpr int count2 = Last2 - First2 + 1;

    int size() const { return int(m_items.size() / count2); }

    void redim(int n)
    {
        if (n < 0)
            IndexCheck::outOfRange("growable array (size)", n, 0, INT_MAX);
        m_items.assign(std::size_t(n) * count2, T{});
    }

    T &operator()(int i, int j) { return m_items[flat(i, j)]; }
    const T &operator()(int i, int j) const { return m_items[flat(i, j)]; }

    friend bool operator==(const GrowableArray2 &, const GrowableArray2 &) = default;

private:
    std::size_t flat(int i, int j) const
    {
        return std::size_t(IndexCheck::offset("array (first index)", i, 1, size())) * count2
                + std::size_t(IndexCheck::offset("array (second index)", j, First2, Last2));
    }

    std::vector<T> m_items;
};
