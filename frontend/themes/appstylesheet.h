#pragma once

#include "apptheme.h"

#include <QColor>
#include <QString>

namespace Tenuro::Themes {

// The stylesheet of the whole window for one theme. Widgets pick their look with dynamic
// properties, so the panels style themselves without knowing the theme:
//   QPushButton look: "accent" (primary, gold), "teal", "ghost" (header), "demo", "about",
//     "plain" (input-coloured), "primary", "danger" (confirming a dangerous action),
//     "tool" (canvas toolbar and zoom), "toolDanger" (the toolbar's clear button)
//   role: "panel", "panelHeading", "panelSub", "dialogCard", "dialogTitle", "dialogSub",
//     "fieldLabel", "muted", "statsBox", "notice", "toolChip", "emptyNote", "errorBox",
//     "summaryBox", "summaryRow", "badge", "chipCompany", "chipPerson", "filterChip",
//     "resultItem", "matrixHeader", "matrixActive", "sectionHeading", "fieldIssue" (a
//     refusal's reason under a form field), "searchResults" (the list of a searchable field)
//   mode="inform" on a dialogCard: the message look.
// Button heights are fixed in code; their pill radius is half of it (BUTTON_H and friends).
QString appStyleSheet(const AppTheme &theme);

// The keyboard focus ring: a 2 px line around the focused control, in `focusRingColor` on the
// panels and dialogs and in `headerFocusRingColor` on the header's coloured band.
QColor focusRingColor(const AppTheme &theme);
QColor headerFocusRingColor(const AppTheme &theme);
// The fill of the dialog cards (translucent over the dimmed window).
QColor dialogCardColor(const AppTheme &theme);

constexpr int HEADER_BUTTON_H = 38;
constexpr int TOOL_BUTTON_H = 36;
constexpr int ZOOM_BUTTON_SIZE = 46;
constexpr int DIALOG_BUTTON_H = 40;
constexpr int SELECTOR_H = 36;

} // namespace Tenuro::Themes
