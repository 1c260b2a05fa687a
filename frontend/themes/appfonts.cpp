#include "appfonts.h"

#include <QFontDatabase>

static void initAppFontResources()
{
    Q_INIT_RESOURCE(appfonts);
}

namespace Tenuro::Themes {

bool loadAppFonts()
{
    static const bool loaded = [] {
        initAppFontResources();
        bool ok = true;
        for (const char *file : {"NotoSans-Regular.ttf", "NotoSans-Italic.ttf", "NotoSans-Bold.ttf",
                                 "NotoSansDisplay-Bold.ttf"}) {
            const QString path = QStringLiteral(":/fonts/ui/") + QLatin1String(file);
            ok = QFontDatabase::addApplicationFont(path) >= 0 && ok;
        }
        return ok;
    }();
    return loaded;
}

const QStringList &interfaceFamilies()
{
    // DM Sans has no Cyrillic, so the bundled face comes first; it stays as a Latin fallback.
    static const QStringList families{QStringLiteral("Noto Sans"), QStringLiteral("DM Sans"),
                                      QStringLiteral("sans-serif")};
    return families;
}

const QStringList &displayFamilies()
{
    static const QStringList families{QStringLiteral("Noto Sans Display"), QStringLiteral("Outfit"),
                                      QStringLiteral("Noto Sans"), QStringLiteral("sans-serif")};
    return families;
}

QFont displayFont(int pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies(displayFamilies());
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont interfaceFont(int pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies(interfaceFamilies());
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace Tenuro::Themes
