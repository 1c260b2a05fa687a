#include "solve.h"

#include <cmath>
#include <utility>

namespace Tenuro::Analysis {

namespace {

// AVX2 doubles the width of the row updates where the processor has it; without FMA the results
// are the same to the last bit as on the baseline path.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define TENURO_ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define TENURO_ROW_KERNEL
#endif

// Row r -= f · pivot row, over the columns [from, n).
TENURO_ROW_KERNEL
void subtractRow(double *__restrict target, const double *__restrict pivotRow, double f, int from,
                 int n)
{
    for (int k = from; k < n; ++k)
        target[k] -= f * pivotRow[k];
}

// Two consecutive eliminations in one pass over a row: first f times the first pivot row, then
// g times the second, rounded exactly as two separate passes would be.
TENURO_ROW_KERNEL
void subtractRows(double *__restrict target, const double *__restrict first, double f,
                  const double *__restrict second, double g, int from, int n)
{
    for (int k = from; k < n; ++k)
        target[k] = (target[k] - f * first[k]) - g * second[k];
}

bool negligible(double f)
{
    return std::abs(f) < SOLVE_PIVOT_EPS;
}

// Partial pivoting for column i: the largest magnitude among rows i..n-1, the upper row on ties.
// Returns -1 when it is below the threshold (or not a number).
int choosePivot(const DenseMatrix &m, int i)
{
    const int n = m.size();
    int p = i;
    double best = std::abs(m(i, i));
    for (int r = i + 1; r < n; ++r) {
        const double magnitude = std::abs(m(r, i));
        if (magnitude > best) {
            best = magnitude;
            p = r;
        }
    }
    return best >= SOLVE_PIVOT_EPS ? p : -1;
}

void swapRows(DenseMatrix &m, std::vector<double> &x, int a, int b, int from)
{
    double *ra = m.row(a);
    double *rb = m.row(b);
    for (int k = from; k < m.size(); ++k)
        std::swap(ra[k], rb[k]);
    std::swap(x[size_t(a)], x[size_t(b)]);
}

// Divides row i from column i on, and x[i], by the pivot M[i][i].
void normalise(DenseMatrix &m, std::vector<double> &x, int i)
{
    double *row = m.row(i);
    const double pivot = row[i];
    for (int k = i; k < m.size(); ++k)
        row[k] /= pivot;
    x[size_t(i)] /= pivot;
}

} // namespace

bool solveInPlace(DenseMatrix &m, std::vector<double> &x)
{
    // Gauss–Jordan clears column i above the pivot as well as below it. Rows at and below the
    // pivot evolve exactly as in plain forward elimination, so the pivots (and the decision that
    // there is no solution) are the same; the rows above are cleared afterwards, column by
    // column from the last, which spares a third of the work.
    //
    // The forward pass takes the pivots two at a time: the first pivot's update is applied at
    // once only to the next column (which the second pivot search needs), to x and to the second
    // pivot row; the rest of both updates then share one pass over each row below. Every entry
    // sees the same operations in the same order as with one pivot at a time.
    const int n = m.size();
    std::vector<double> factor(size_t(n), 0.0); // the first pivot's factor for each row below
    int i = 0;
    while (i < n) {
        const int p = choosePivot(m, i);
        if (p < 0)
            return false;
        if (p != i)
            swapRows(m, x, i, p, i); // columns left of i are zero in both rows
        normalise(m, x, i);
        const double *first = m.row(i);
        const double xi = x[size_t(i)];
        const int j = i + 1;
        if (j == n)
            break;

        for (int r = j; r < n; ++r) {
            double *row = m.row(r);
            const double f = row[i];
            factor[size_t(r)] = negligible(f) ? 0.0 : f;
            if (factor[size_t(r)] != 0.0) {
                row[j] -= f * first[j];
                x[size_t(r)] -= f * xi;
            }
        }
        const int q = choosePivot(m, j);
        if (q < 0)
            return false;
        if (q != j) {
            swapRows(m, x, j, q, j);
            std::swap(factor[size_t(j)], factor[size_t(q)]);
        }
        if (factor[size_t(j)] != 0.0)
            subtractRow(m.row(j), first, factor[size_t(j)], j + 1, n);
        normalise(m, x, j);
        const double *second = m.row(j);
        const double xj = x[size_t(j)];

        for (int r = j + 1; r < n; ++r) {
            double *row = m.row(r);
            const double f = factor[size_t(r)];
            const double g = negligible(row[j]) ? 0.0 : row[j];
            if (f != 0.0 && g != 0.0)
                subtractRows(row, first, f, second, g, j + 1, n);
            else if (f != 0.0)
                subtractRow(row, first, f, j + 1, n);
            else if (g != 0.0)
                subtractRow(row, second, g, j + 1, n);
            if (g != 0.0)
                x[size_t(r)] -= g * xj;
        }
        i += 2;
    }
    // Row i now reads x[i] + Σ_{k>i} M[i][k]·x[k]; clearing column i from the rows above leaves
    // each row with its own unknown alone.
    for (int c = n - 1; c > 0; --c) {
        const double xc = x[size_t(c)];
        for (int r = 0; r < c; ++r) {
            const double f = m(r, c);
            if (!negligible(f))
                x[size_t(r)] -= f * xc;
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
