#pragma once

#include "densematrix.h"

#include <optional>
#include <vector>

namespace Tenuro::Analysis {

// Pivots whose magnitude is below this count as zero: the system has no usable solution.
constexpr double SOLVE_PIVOT_EPS = 1e-12;

// The solution x of A·x = b by Gauss–Jordan elimination with partial pivoting (on equal magnitudes
// the upper row wins), or nothing when no usable pivot is found. A and b stay unchanged.
std::optional<std::vector<double>> solve(const DenseMatrix &a, const std::vector<double> &b);

// The same elimination on the caller's copies: m is destroyed, x turns into the solution.
// Returns false when no usable pivot is found.
bool solveInPlace(DenseMatrix &m, std::vector<double> &x);

} // namespace Tenuro::Analysis
