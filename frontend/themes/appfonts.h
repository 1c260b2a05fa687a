#pragma once

#include <QFont>
#include <QStringList>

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

} // namespace Tenuro::Themes
