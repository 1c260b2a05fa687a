#include "appfonts.h"

#include <QFontDatabase>
#include <QPushButton>
#include <QWidget>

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

std::optional<QFont> roleFont(const QWidget *w)
{
    const QString role = w->property("role").toString();
    const QString look = w->property("look").toString();
    const QString name = w->objectName();
    if (role == QLatin1String("panelHeading"))
        return displayFont(18, QFont::Bold);
    if (role == QLatin1String("dialogTitle"))
        return displayFont(21, QFont::Bold);
    if (role == QLatin1String("panelSub") || role == QLatin1String("dialogSub")
        || role == QLatin1String("muted") || name == QLatin1String("appSubtitle")
        || name == QLatin1String("themeCaption") || name == QLatin1String("statsCaption"))
        return interfaceFont(13);
    if (role == QLatin1String("fieldLabel")) {
        QFont f = interfaceFont(11, QFont::Bold);
        f.setCapitalization(QFont::AllUppercase);
        return f;
    }
    if (role == QLatin1String("sectionHeading"))
        return interfaceFont(15, QFont::Bold);
    if (role == QLatin1String("notice"))
        return interfaceFont(14, QFont::DemiBold);
    if (role == QLatin1String("hintKey"))
        return interfaceFont(12, QFont::Bold);
    if (role == QLatin1String("hint") || role == QLatin1String("badge"))
        return interfaceFont(12);
    if (role == QLatin1String("chipCompany") || role == QLatin1String("chipPerson"))
        return interfaceFont(10, QFont::Bold);
    if (w->property("value").toBool())
        return interfaceFont(13, QFont::Bold);
    if (name == QLatin1String("minimiseButton") || name == QLatin1String("maximiseButton")
        || name == QLatin1String("closeButton"))
        return interfaceFont(15);
    if (look == QLatin1String("zoom"))
        return interfaceFont(22);
    if (look == QLatin1String("tool") || look == QLatin1String("toolDanger"))
        return interfaceFont(13, QFont::DemiBold);
    if (!look.isEmpty() || qobject_cast<const QPushButton *>(w))
        return interfaceFont(14, QFont::DemiBold);
    return std::nullopt;
}

void applyRoleFonts(QWidget *root)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        if (const std::optional<QFont> font = roleFont(w))
            w->setFont(*font);
    }
}

} // namespace Tenuro::Themes
