#include "solve.h"

#include <cmath>
#include <utility>

namespace Tenuro::Analysis {

namespace {

// Row r -= f · row i over the columns from `from` on; everything left of `from` is zero in row i.
void subtractRow(double *__restrict target, const double *__restrict pivotRow, double f, int from,
                 int n)
{
    for (int k = from; k < n; ++k)
        target[k] -= f * pivotRow[k];
}

} // namespace

bool solveInPlace(DenseMatrix &m, std::vector<double> &x)
{
    const int n = m.size();
    for (int i = 0; i < n; ++i) {
        int p = i;
        double best = std::abs(m(i, i));
        for (int r = i + 1; r < n; ++r) {
            const double magnitude = std::abs(m(r, i));
            if (magnitude > best) {
                best = magnitude;
                p = r;
            }
        }
        // Written so that a NaN pivot also stops the elimination.
        if (!(best >= SOLVE_PIVOT_EPS))
            return false;
        if (p != i) {
            // Columns left of i are already zero in both rows.
            double *a = m.row(i);
            double *b = m.row(p);
            for (int k = i; k < n; ++k)
                std::swap(a[k], b[k]);
            std::swap(x[size_t(i)], x[size_t(p)]);
        }
        double *pivotRow = m.row(i);
        const double pivot = pivotRow[i];
        for (int k = i; k < n; ++k)
            pivotRow[k] /= pivot;
        x[size_t(i)] /= pivot;
        const double xi = x[size_t(i)];
        for (int r = 0; r < n; ++r) {
            if (r == i)
                continue;
            double *target = m.row(r);
            const double f = target[i];
            if (std::abs(f) < SOLVE_PIVOT_EPS)
                continue;
            subtractRow(target, pivotRow, f, i, n);
            x[size_t(r)] -= f * xi;
        }
    }
    return true;
}

std::optional<std::vector<double>> solve(const DenseMatrix &a, const std::vector<double> &b)
{
    DenseMatrix m = a;
    std::vector<double> x = b;
    if (!solveInPlace(m, x))
        return std::nullopt;
    return x;
}

} // namespace Tenuro::Analysis
