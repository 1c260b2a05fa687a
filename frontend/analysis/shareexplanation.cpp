#include "shareexplanation.h"

#include <model/values.h>

#include <QStringList>

#include <cmath>

namespace Tenuro::Analysis {

namespace {

QString percent(double value)
{
    return Model::fmt(value) + QStringLiteral(" %");
}

} // namespace

ShareExplanation explainShare(const CalculationResult &result)
{
    ShareExplanation e;
    if (!result.s || !result.t || !result.linked)
        return e;
    e.shown = true;
    e.chainsCut = result.chainsTruncated;
    for (const double part : result.chainParts)
        e.chainsPct += part;
    // Without a loop on the way the chains are every walk there is, so what is left is rounding.
    if (result.loopOnTheWay || e.chainsCut)
        e.loopPct = result.pct - e.chainsPct;
    return e;
}

QString explanationText(const CalculationResult &result, const ShareExplanation &e)
{
    if (!e.shown)
        return QString();
    QStringList parts;
    const qsizetype count = qsizetype(result.chainParts.size());
    const qsizetype named = count > EXPLAINED_CHAINS ? EXPLAINED_CHAINS - 1 : count;
    for (qsizetype i = 0; i < named; ++i)
        parts << QStringLiteral("%1 (цепочка %2)")
                     .arg(percent(result.chainParts[size_t(i)]), QString::number(i + 1));
    if (named < count) {
        double rest = 0;
        for (qsizetype i = named; i < count; ++i)
            rest += result.chainParts[size_t(i)];
        parts << QStringLiteral("%1 (цепочки %2–%3)")
                     .arg(percent(rest), QString::number(named + 1), QString::number(count));
    }
    if (e.chainsCut)
        parts << QStringLiteral("%1 (остальные цепочки и кольца)").arg(percent(e.loopPct));
    else if (result.loopOnTheWay)
        parts << QStringLiteral("%1 (через кольцевое владение)").arg(percent(e.loopPct));
    if (parts.isEmpty())
        return QString();
    return percent(result.pct) + QStringLiteral(" = ") + parts.join(QStringLiteral(" + "));
}

} // namespace Tenuro::Analysis
