#include "bodsimportsummary.h"

#include "values.h"

#include <QStringList>

namespace Tenuro::Model {

namespace {

// Russian plural by the last digits: 1 участник, 2 участника, 5 участников.
QString counted(int n, const char16_t *one, const char16_t *few, const char16_t *many)
{
    const int tens = n % 100;
    const int last = n % 10;
    const char16_t *word = many;
    if (tens < 11 || tens > 14) {
        if (last == 1)
            word = one;
        else if (last >= 2 && last <= 4)
            word = few;
    }
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf16(word);
}

} // namespace

QString bodsSkipReasonText(BodsSkipReason reason)
{
    switch (reason) {
    case BodsSkipReason::VotingRights:
        return QStringLiteral("права голоса");
    case BodsSkipReason::BoardSeat:
        return QStringLiteral("места в совете директоров");
    case BodsSkipReason::Trustee:
        return QStringLiteral("доверительное управление");
    case BodsSkipReason::Settlor:
        return QStringLiteral("учредитель траста");
    case BodsSkipReason::Protector:
        return QStringLiteral("протектор траста");
    case BodsSkipReason::Beneficiary:
        return QStringLiteral("выгодоприобретатель");
    case BodsSkipReason::OtherInfluence:
        return QStringLiteral("иное влияние или контроль");
    case BodsSkipReason::UntypedInterest:
        return QStringLiteral("интерес без указания вида");
    case BodsSkipReason::EndedInterest:
        return QStringLiteral("прекращённое участие");
    case BodsSkipReason::NoInterests:
        return QStringLiteral("связь без интересов");
    case BodsSkipReason::UnspecifiedParty:
        return QStringLiteral("неуказанная сторона");
    case BodsSkipReason::MissingRecord:
        return QStringLiteral("ссылка на отсутствующую запись");
    case BodsSkipReason::Count:
        break;
    }
    return QString();
}

int BodsImportSummary::skippedTotal() const
{
    int total = 0;
    for (const int n : m_skipped)
        total += n;
    return total;
}

QString BodsImportSummary::text() const
{
    QString out = QStringLiteral("Импортировано: %1, %2.")
                      .arg(counted(participants, u"участник", u"участника", u"участников"),
                           counted(links, u"связь", u"связи", u"связей"));
    if (const int total = skippedTotal()) {
        QStringList parts;
        for (size_t i = 0; i < m_skipped.size(); ++i) {
            if (m_skipped[i])
                parts << QStringLiteral("%1 (%2)")
                             .arg(bodsSkipReasonText(BodsSkipReason(i)))
                             .arg(m_skipped[i]);
        }
        out += QStringLiteral(" Не перенесено: %1 — %2.")
                   .arg(total)
                   .arg(parts.join(QStringLiteral(", ")));
    }
    return out;
}

} // namespace Tenuro::Model
