#pragma once

#include <QWidget>

#include <array>

namespace Tenuro::Panels {
class SidePanel;
}

namespace Tenuro::Shell {

// The six panels of the side column, top to bottom.
enum class SidePanelId { Calculation, Analysis, Tree, Results, Chains, Participants };

// The side column: six panels one under the other, 16 px apart. Their contents are added by the
// panels that own them through panel(id)->body().
class SideColumn final : public QWidget
{
    Q_OBJECT

public:
    explicit SideColumn(QWidget *parent = nullptr);

    Panels::SidePanel *panel(SidePanelId id) const { return m_panels[size_t(id)]; }
    const std::array<Panels::SidePanel *, 6> &panels() const { return m_panels; }

private:
    std::array<Panels::SidePanel *, 6> m_panels{};
};

} // namespace Tenuro::Shell
