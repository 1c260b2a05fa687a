#pragma once

#include <QString>

#include <array>
#include <vector>

namespace Tenuro::Model {

// Why something of a BODS file did not become a link, in the order the summary names them.
enum class BodsSkipReason {
    VotingRights,
    BoardSeat,
    Trustee,
    Settlor,
    Protector,
    Beneficiary,
    OtherInfluence,
    UntypedInterest,
    EndedInterest,
    NoInterests,
    UnspecifiedParty,
    MissingRecord,
    Count
};

// What an import brought in and what it left out, for the window's notice and the tools'
// error output.
class BodsImportSummary
{
public:
    struct DeclaredIndirect
    {
        QString ownerName;
        QString ownedName;
        qint64 ownerId = 0;
        qint64 ownedId = 0;
        double pct = 0; // the register's figure (midpoint of a range)
    };

    int participants = 0;
    int links = 0;
    std::vector<DeclaredIndirect> indirect;

    void skip(BodsSkipReason reason) { ++m_skipped[size_t(reason)]; }
    int skipped(BodsSkipReason reason) const { return m_skipped[size_t(reason)]; }
    int skippedTotal() const;

    // "Импортировано: 7 участников, 6 связей. Не перенесено: 2 — права голоса (1), …"
    QString text() const;

private:
    std::array<int, size_t(BodsSkipReason::Count)> m_skipped{};
};

// The Russian name of a skip reason as the summary writes it.
QString bodsSkipReasonText(BodsSkipReason reason);

} // namespace Tenuro::Model
