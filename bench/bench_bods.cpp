// Reading a register's BODS export: 100,000 statements as JSON Lines, companies and persons in
// ownership chains with a few cycles, read into the scheme document the window loads.
#include "model/schemefile.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace Tenuro;

namespace {

QByteArray participant(int i)
{
    const QByteArray id = QByteArray::number(i);
    const QByteArray head
        = R"({"statementId":"st-participant-0000000000000000000000)" + id
          + R"(","statementDate":"2024-05-01","publicationDetails":{"publicationDate":"2024-05-01","bodsVersion":"0.4","publisher":{"name":"Register"}},"recordId":"rec-)"
          + id + R"(","recordStatus":"new",)";
    if (i % 5 == 0)
        return head
               + R"("recordType":"person","recordDetails":{"isComponent":false,"personType":"knownPerson","names":[{"type":"legal","fullName":"Участник )"
               + id + R"("}],"nationalities":[{"name":"Russia","code":"RU"}]}})";
    return head
           + R"("recordType":"entity","recordDetails":{"isComponent":false,"entityType":{"type":"registeredEntity"},"name":"ООО «Компания )"
           + id + R"(»","jurisdiction":{"name":"Russia","code":"RU"},"identifiers":[{"id":"77)" + id
           + R"(","scheme":"RU-INN"},{"id":"10277)" + id + R"(","scheme":"RU-OGRN"}]}})";
}

QByteArray relationship(int k, int owner, int owned, double pct)
{
    const QByteArray id = QByteArray::number(k);
    return R"({"statementId":"st-relationship-00000000000000000000000)" + id
           + R"(","statementDate":"2024-05-01","publicationDetails":{"publicationDate":"2024-05-01","bodsVersion":"0.4","publisher":{"name":"Register"}},"recordId":"rel-)"
           + id
           + R"(","recordStatus":"new","recordType":"relationship","recordDetails":{"isComponent":false,"subject":"rec-)"
           + QByteArray::number(owned) + R"(","interestedParty":"rec-)" + QByteArray::number(owner)
           + R"(","interests":[{"type":"shareholding","directOrIndirect":"direct","beneficialOwnershipOrControl":false,"share":{"exact":)"
           + QByteArray::number(pct)
           + R"(},"startDate":"2020-01-01"},{"type":"votingRights","directOrIndirect":"direct","share":{"exact":)"
           + QByteArray::number(pct) + R"(}}]}})";
}

// Half participants, half relationships: chains of ten, each owned by the next; every
// hundredth chain closes into a cycle.
QByteArray registerExport(int statements)
{
    const int participants = statements / 2;
    QByteArray out;
    out.reserve(qsizetype(statements) * 560);
    for (int i = 1; i <= participants; ++i)
        out += participant(i) + '\n';
    int k = 0;
    for (int i = 1; i <= participants && k < statements - participants; ++i) {
        const bool chainEnd = i % 10 == 0;
        const int owned = chainEnd ? (i % 1000 == 0 ? i - 9 : (i % participants) + 1) : i + 1;
        out += relationship(++k, i, owned, 10 + i % 80) + '\n';
    }
    return out;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_ImportBods(benchmark::State &state)
{
    const QByteArray bytes = registerExport(int(state.range(0)));
    const double before = peakMegabytes();
    qsizetype nodes = 0;
    for (auto _ : state) {
        const Model::SchemeFileRead read = Model::readSchemeFile(bytes);
        if (!read.ok)
            state.SkipWithError(qPrintable(read.reason));
        nodes = qsizetype(read.document["nodes"].size());
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["participants"] = double(nodes);
    state.counters["inputMB"] = double(bytes.size()) / (1024.0 * 1024.0);
    // Peak resident size of the whole run, and what reading added on top of the input.
    state.counters["peakMB"] = peakMegabytes();
    state.counters["readingPeakMB"] = peakMegabytes() - before;
}

} // namespace

BENCHMARK(BM_ImportBods)->Arg(100000)->Unit(benchmark::kMillisecond);
