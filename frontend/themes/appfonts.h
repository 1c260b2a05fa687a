#pragma once

#include <QFont>
#include <QStringList>

#include <optional>

class QWidget;

namespace Tenuro::Themes {

// Registers the bundled interface and display faces with the application's font database.
// Safe to call more than once; returns false when a face could not be read.
bool loadAppFonts();

// Font lists, bundled faces first: the first family that has a glyph draws it.
const QStringList &interfaceFamilies();
const QStringList &displayFamilies();

// A display-font QFont of the given pixel size and weight (window title, headings, dialog titles).
QFont displayFont(int pixelSize, QFont::Weight weight = QFont::Bold);
QFont interfaceFont(int pixelSize, QFont::Weight weight = QFont::Normal);

// The font a widget's look calls for, from its `role` or `look` property or its object name
// (see appstylesheet.h); nullopt when it simply inherits its parent's.
std::optional<QFont> roleFont(const QWidget *widget);
// Sets roleFont() on `root` and every widget under it that has one. The stylesheet carries no
// fonts, so fonts are applied once when widgets are made, not at every theme switch.
void applyRoleFonts(QWidget *root);

} // namespace Tenuro::Themes
