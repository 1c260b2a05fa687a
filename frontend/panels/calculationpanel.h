#pragma once

#include <analysis/calculationresult.h>
#include <model/chaindisplay.h>
#include <model/scheme.h>
#include <model/schemechange.h>

#include <QObject>

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Tenuro::Themes {
struct AppTheme;
}

namespace Tenuro::Panels {

class CardList;
class ConflictList;
class NodeChoiceModel;
class RiskPanel;

// The calculation panels: "Расчёт владения" (conflict box, source and target, chain toggle,
// filter, summary), "Результаты" (holders), "Цепочки" (chains), and the structure analysis they
// refresh with every calculation. The chosen source, target and filter live with the caller:
// the lists only announce the user's choice.
class CalculationPanel final : public QObject
{
    Q_OBJECT

public:
    struct Bodies
    {
        QVBoxLayout *calculation;
        QVBoxLayout *results;
        QVBoxLayout *chains;
        QVBoxLayout *analysis;
    };

    CalculationPanel(const Model::Scheme &scheme, Model::ChainDisplay &chains, const Bodies &bodies,
                     QObject *parent = nullptr);

    // Rebuilds the source and target lists and chooses these ids again where they still exist.
    void combos(Model::NodeChoice source, Model::NodeChoice target);
    // Shows choices restored from the settings without announcing them.
    void showChoices(Model::NodeChoice source, Model::NodeChoice target, bool onlyPersons);
    // Runs the calculation and refreshes every panel it feeds. `changes` is the report of the
    // scheme change that asks for it, if one did: the lists then update the rows it changed.
    void recompute(const Analysis::CalculationRequest &request,
                   const Model::SchemeChangeSet *changes = nullptr);

    void hiPath(int i);
    void applyPathHighlight(int i);
    void clearHi();
    void togglePath();
    // Escape: forget the active chain and switch its display off.
    void escape();
    // Makes chain i active and shows it on the scheme.
    void showChain(int i);
    // Shows the beneficial-owner threshold without announcing it.
    void showThreshold(double threshold);

    void setAppTheme(const Themes::AppTheme &theme);

    const Analysis::CalculationResult &result() const { return m_result; }
    QComboBox *sourceList() const { return m_source; }
    QComboBox *targetList() const { return m_target; }
    QPushButton *swapButton() const { return m_swap; }
    QPushButton *pathToggle() const { return m_toggle; }
    QCheckBox *filterCheckBox() const { return m_filter; }
    QLabel *shareLabel() const { return m_share; }
    QLabel *badgeLabel() const { return m_badge; }
    QLabel *chainCountLabel() const { return m_chainCount; }
    QLabel *holderCountLabel() const { return m_holderCount; }
    QLabel *statusLabel() const { return m_status; }
    QFrame *conflictBox() const { return m_conflicts; }
    ConflictList *conflictList() const { return m_conflictList; }
    CardList *holderList() const { return m_holders; }
    CardList *chainList() const { return m_chainList; }
    QLabel *chainsCutNote() const { return m_cutNote; }
    QLabel *explanationLabel() const { return m_explained; }
    QLabel *summaryNote() const { return m_summaryNote; }
    QLabel *loopNote() const { return m_loopNote; }
    QComboBox *thresholdList() const { return m_threshold; }
    QLabel *ownersNote() const { return m_ownersNote; }
    CardList *ownerList() const { return m_owners; }
    RiskPanel *riskPanel() const { return m_risk; }

signals:
    void sourceChosen(Tenuro::Model::NodeChoice id);
    void targetChosen(Tenuro::Model::NodeChoice id);
    // "Поменять местами": the source becomes the target and the target the source.
    void swapRequested();
    void onlyPersonsChosen(bool on);
    void thresholdChosen(double threshold);
    // A beneficial owner was clicked: select it and show its way to the target.
    void ownerPicked(Model::NodeId id);
    // The chain to show on the scheme changed (see Model::ChainDisplay::shownChain).
    void chainMarksChanged();

private:
    struct ChainRows;

    void summary(const Analysis::CalculationResult &d);
    void renderResults(const Analysis::CalculationResult &d, bool keepSame);
    bool keepChainCards(const std::vector<std::vector<Model::NodeId>> &shown,
                        const Model::SchemeChangeSet *changes);
    void renderOwners(const Analysis::CalculationResult &d);
    void renderPaths();
    void refreshPathDisplay();
    void updatePathToggleUI();
    void renderOwnershipErrors();
    void clearPathVisualOnly();

    const Model::Scheme &m_scheme;
    Model::ChainDisplay &m_chains;
    Analysis::CalculationResult m_result;
    std::shared_ptr<ChainRows> m_chainRows; // what the chain cards are made from
    std::shared_ptr<const std::vector<Analysis::HolderEntry>> m_shownHolders;
    bool m_marked = false; // a chain is marked on the scheme
    quint64 m_serial = 0;  // counts calculations, so the chain cards are rebuilt once per result
    quint64 m_chainCardsSerial = 0; // the calculation the chain cards show
    NodeChoiceModel *m_choices;
    QFrame *m_conflicts;
    ConflictList *m_conflictList;
    QComboBox *m_source;
    QComboBox *m_target;
    QPushButton *m_swap;
    QPushButton *m_toggle;
    QCheckBox *m_filter;
    QLabel *m_share;
    QLabel *m_badge;
    QLabel *m_chainCount;
    QLabel *m_holderCount;
    QLabel *m_status;
    QLabel *m_explained;
    QLabel *m_summaryNote;
    QLabel *m_loopNote;
    QComboBox *m_threshold;
    QLabel *m_ownersNote;
    CardList *m_owners;
    CardList *m_holders;
    CardList *m_chainList;
    QLabel *m_cutNote;
    RiskPanel *m_risk;
};

} // namespace Tenuro::Panels
