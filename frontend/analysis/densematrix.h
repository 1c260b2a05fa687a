#pragma once

#include <cstddef>
#include <vector>

namespace Tenuro::Analysis {

// A square matrix of doubles, rows stored one after another.
class DenseMatrix
{
public:
    DenseMatrix() = default;
    explicit DenseMatrix(int size)
        : m_size(size)
        , m_values(size_t(size) * size_t(size), 0.0)
    {}

    int size() const { return m_size; }
    double *row(int r) { return m_values.data() + size_t(r) * size_t(m_size); }
    const double *row(int r) const { return m_values.data() + size_t(r) * size_t(m_size); }
    double &operator()(int r, int c) { return row(r)[c]; }
    double operator()(int r, int c) const { return row(r)[c]; }

private:
    int m_size = 0;
    std::vector<double> m_values;
};

} // namespace Tenuro::Analysis
