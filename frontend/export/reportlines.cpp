#include "reportlines.h"

#include <analysis/beneficialowners.h>
#include <analysis/chainshares.h>
#include <analysis/plural.h>
#include <analysis/shareexplanation.h>
#include <model/scheme.h>
#include <model/values.h>

#include <QHash>

#include <cmath>

namespace Tenuro::Export {

using namespace Model;

namespace {

const QString DASH = QStringLiteral(" — ");
const QString TITLE_HEADING = QStringLiteral("ОПИСАНИЕ СТРУКТУРЫ ВЛАДЕНИЯ");
const QString OWNERS_HEADING = QStringLiteral("БЕНЕФИЦИАРЫ");
const QString NODES_HEADING = QStringLiteral("УЧАСТНИКИ");
const QString EDGES_HEADING = QStringLiteral("СВЯЗИ НА СХЕМЕ");
const QString CHAINS_HEADING = QStringLiteral("ЦЕПОЧКИ ВЛАДЕНИЯ (источник → цель)");

QString nodeWithKind(const Scheme &scheme, NodeId id)
{
    const Node *node = scheme.node(id);
    if (!node)
        return QStringLiteral("?");
    return node->name + QStringLiteral(" (") + kindLabel(*node) + QLatin1Char(')');
}

QString edgeLine(const Scheme &scheme, const Edge &edge, int number)
{
    QStringList marks;
    if (edge.isOwner && edge.pct)
        marks.append(fmt(*edge.pct) + QLatin1Char('%'));
    if (edge.isEio)
        marks.append(QStringLiteral("ЕИО"));
    if (marks.isEmpty())
        marks.append(QStringLiteral("без доли"));
    QString relation;
    if (edge.isOwner)
        relation = edge.isEio ? QStringLiteral("владение и ЕИО")
                              : QStringLiteral("владение (прямая доля)");
    else
        relation = edge.isEio ? QStringLiteral("только ЕИО") : QStringLiteral("прочее");
    return QString::number(number) + QStringLiteral(". ") + nodeWithKind(scheme, edge.ownerId)
           + QStringLiteral(" —(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")→ ")
           + nodeWithKind(scheme, edge.ownedId) + QStringLiteral("  [") + relation
           + QLatin1Char(']');
}

void appendOwners(QStringList &out, const Scheme &scheme, const Analysis::CalculationResult &r)
{
    out.append(OWNERS_HEADING);
    if (!r.t || !scheme.node(*r.t)) {
        out.append(QStringLiteral("Цель не выбрана в расчёте: бенефициары не определялись."));
        return;
    }
    out.append(QStringLiteral("Цель: «%1». Порог доли: %2%.").arg(r.tName, fmt(r.threshold)));
    const bool byDefault
        = !r.owners.empty() && r.owners.front().reasons.front() == Analysis::OwnerReason::Default;
    if (r.owners.empty() || byDefault)
        out.append(QStringLiteral("Бенефициары по долям и контролю не выявлены."));
    if (byDefault)
        out.append(QStringLiteral("Записываются по умолчанию (ЕИО):"));
    int i = 0;
    for (const Analysis::BeneficialOwner &owner : r.owners) {
        out.append(QStringLiteral("%1. %2 — %3%: %4")
                       .arg(QString::number(++i), owner.name, fmt(owner.pct),
                            Analysis::ownerReasonText(scheme, owner, r.threshold)));
    }
}

void appendChains(QStringList &out, const Scheme &scheme, const Analysis::CalculationResult &r)
{
    if (r.paths.isEmpty()) {
        out.append(QStringLiteral("От «%1» к «%2»: цепочки не перечислены: поиск остановлен на "
                                  "границе. Итоговая доля источника: %3%.")
                       .arg(r.sName, r.tName, fmt(r.pct)));
    } else {
        // A list cut at the search's bound is not the number of chains there are.
        const QString count = (r.chainsTruncated ? QStringLiteral("больше ") : QString())
                              + QString::number(r.paths.size());
        out.append(
            QStringLiteral("От «%1» к «%2» найдено цепочек: %3. Итоговая доля источника: %4%.")
                .arg(r.sName, r.tName, count, fmt(r.pct)));
    }
    // Why a share is at its cap or lifted by a node's own shares, next to the figure.
    out.append(r.loopNotes);
    if (r.chainsTruncated && !r.paths.isEmpty()) {
        out.append(
            QStringLiteral("Перечислены первые %1 из большего числа: остальные цепочки не "
                           "перечисляются, полный перечень слишком велик.")
                .arg(Analysis::countText(r.paths.size(), QStringLiteral("цепочка"),
                                         QStringLiteral("цепочки"), QStringLiteral("цепочек"))));
    }
    out.append(QString());

    // The first ownership link of each hop, looked up once for all chains.
    QHash<std::pair<NodeId, NodeId>, const Edge *> firstLink;
    for (const Edge &edge : scheme.edges()) {
        if (edge.isOwner && !firstLink.contains({edge.ownerId, edge.ownedId}))
            firstLink.insert({edge.ownerId, edge.ownedId}, &edge);
    }
    const auto nameOr = [&](NodeId id, const QString &missing) {
        const Node *node = scheme.node(id);
        return node ? node->name : missing;
    };
    const Analysis::ChainShares shares(scheme);
    for (qsizetype i = 0; i < r.paths.size(); ++i) {
        const auto chain = r.paths[i];
        const qsizetype hops = qsizetype(chain.size()) - 1;
        out.append(
            QStringLiteral("Цепочка %1: %2, %3")
                .arg(QString::number(i + 1),
                     hops == 1 ? QStringLiteral("прямая связь (одно звено владения)")
                               : QStringLiteral("косвенное владение (несколько звеньев)"),
                     Analysis::countText(hops, QStringLiteral("звено"), QStringLiteral("звена"),
                                         QStringLiteral("звеньев"))));
        QStringList names;
        for (const NodeId id : chain)
            names.append(nameOr(id, missingNodeName(id)));
        out.append(QStringLiteral("  Сводка: ") + names.join(QStringLiteral(" → ")));
        for (qsizetype k = 1; k <= hops; ++k) {
            const NodeId a = chain[size_t(k - 1)];
            const NodeId b = chain[size_t(k)];
            const Edge *link = firstLink.value({a, b});
            // An ownership link without a share reads as 0 in the share format.
            const QString share
                = link ? fmt(link->pct.value_or(std::nan(""))) : QStringLiteral("?");
            QString step;
            if (hops == 1)
                step = QStringLiteral("прямое владение");
            else if (k == hops)
                step = QStringLiteral("последнее звено к цели");
            else
                step = QStringLiteral("косвенное (промежуточное звено)");
            out.append(QStringLiteral("  Шаг %1: %2 —(%3%)→ %4  (%5)")
                           .arg(QString::number(k), nameOr(a, QStringLiteral("?")), share,
                                nameOr(b, QStringLiteral("?")), step));
        }
        out.append(QStringLiteral("  Эффективная доля по цепочке: ") + fmt(shares.pathPct(chain))
                   + QLatin1Char('%'));
        out.append(QString());
    }
    const QString explained = Analysis::explanationText(r, Analysis::explainShare(r));
    if (!explained.isEmpty())
        out.append(QStringLiteral("Итоговая доля по частям: ") + explained);
}

} // namespace

QStringList buildOwnershipReportLines(const Scheme &scheme, const Analysis::CalculationResult &r)
{
    QStringList out;
    out.append(TITLE_HEADING);
    out.append(QStringLiteral("Сформировано автоматически по схеме."));
    out.append(QString());
    appendOwners(out, scheme, r);
    out.append(QString());
    out.append(NODES_HEADING);
    std::vector<const Node *> nodes;
    nodes.reserve(scheme.nodes().size());
    for (const Node &node : scheme.nodes())
        nodes.push_back(&node);
    int number = 0;
    for (const Node *node : sortedByName(std::move(nodes))) {
        QString line = QString::number(++number) + QStringLiteral(". ") + node->name + DASH
                       + kindLabel(*node);
        if (!node->inn.isEmpty())
            line += QStringLiteral("; ИНН ") + node->inn;
        if (!node->ogrn.isEmpty())
            line += QStringLiteral("; ОГРН ") + node->ogrn;
        out.append(line);
    }
    out.append(QString());
    out.append(EDGES_HEADING);
    if (scheme.edges().empty()) {
        out.append(QStringLiteral("Связи не заданы."));
    } else {
        int i = 0;
        for (const Edge &edge : scheme.edges())
            out.append(edgeLine(scheme, edge, ++i));
    }
    out.append(QString());
    out.append(CHAINS_HEADING);
    if (!r.s || !r.t) {
        out.append(QStringLiteral("Пара не выбрана в расчёте: укажите источник и цель на схеме "
                                  "для перечисления цепочек."));
    } else if (!r.linked) {
        out.append(
            QStringLiteral("Между «%1» и «%2» цепочек владения не найдено.").arg(r.sName, r.tName));
    } else {
        appendChains(out, scheme, r);
    }
    return out;
}

bool isReportSectionHeading(const QString &line)
{
    return line == TITLE_HEADING || line == OWNERS_HEADING || line == NODES_HEADING
           || line == EDGES_HEADING || line == CHAINS_HEADING;
}

} // namespace Tenuro::Export
