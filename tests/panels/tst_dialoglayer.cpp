/*
 * Drives DialogLayer through its three requests: openModal shows a form of fields and answers once
 * through a callback, confirmDialog asks yes or no over whatever is shown, and informDialog shows
 * a message with a single button. Each test gets a fresh, active host window from init, so focus
 * and clicks reach real widgets. Form tests fill the control for field "f" according to its widget
 * type, press a button, and check how many times the callback ran and with which answer. Confirm
 * tests check stacking above an open form, initial focus, button captions and look, and that
 * inform mode leaves the layer in its asking look for the next question.
 */
#include "panels/confirmlayer.h"
#include "panels/dialoglayer.h"
#include "panels/fieldcontrols.h"
#include "panels/formdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Tenuro::Panels;

// Registers FormField so it can be a data column.
Q_DECLARE_METATYPE(FormField)

class tst_DialogLayer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formAnswers_data();
    void formAnswers();
    void formCancelAnswersNothing_data();
    void formCancelAnswersNothing();
    void reopeningReplacesTheRequest();
    void formShowsTypedTextAsPlainText();
    void escapeLeavesTheFormOpen();

    void confirmAnswers_data();
    void confirmAnswers();
    void informClosesOnEnterAndRestoresTheAskingLook();

private:
    // Created anew in init and deleted in cleanup, so no dialog state carries over between tests.
    QWidget *m_host = nullptr;
    // Created with the host as its parent; cleanup deletes only the host.
    DialogLayer *m_dialogs = nullptr;
};

namespace {

// Each option is a value, a label and a colour; select and palette fields use the values.
const QList<FormOption> OPTIONS{
    {QStringLiteral("a"), QStringLiteral("Альфа"), QStringLiteral("#38bdf8")},
    {QStringLiteral("b"), QStringLiteral("Бета"), QStringLiteral("#fbbf24")},
    {QStringLiteral("c"), QStringLiteral("Гамма"), QStringLiteral("#a78bfa")}};

// Every test field is named "f" and carries all three options and a 0 to 100 range with step 0.5,
// so one helper serves every field type.
FormField field(const char *type, const QString &value)
{
    FormField f;
    f.name = QStringLiteral("f");
    f.label = QStringLiteral("Поле");
    f.type = QString::fromLatin1(type);
    f.value = value;
    f.options = OPTIONS;
    f.min = 0;
    f.max = 100;
    f.step = 0.5;
    return f;
}

} // namespace

void tst_DialogLayer::init()
{
    m_host = new QWidget;
    m_host->resize(900, 700);
    m_dialogs = new DialogLayer(m_host);
    m_host->show();
    // Focus checks and simulated input need the host to be the active window.
    QVERIFY(QTest::qWaitForWindowActive(m_host));
}

void tst_DialogLayer::cleanup()
{
    delete m_host;
    m_host = nullptr;
}

void tst_DialogLayer::formAnswers_data()
{
    QTest::addColumn<FormField>("field");
    QTest::addColumn<QString>("input"); // typed text, chosen option or clicked swatch; "-" for none
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text kept as typed")
        << field("text", QString()) << QStringLiteral(" Иванов <b> ") << true
        << QStringLiteral(" Иванов <b> ");
    QTest::newRow("text initial value")
        << field("text", QStringLiteral("tenuro-graph")) << QStringLiteral("-") << true
        << QStringLiteral("tenuro-graph");
    // A comma is accepted as the decimal separator, and the answer uses a point.
    QTest::newRow("number with comma")
        << field("number", QString()) << QStringLiteral("12,5") << true << QStringLiteral("12.5");
    // Text that is not a number still puts the key in the answer, with empty text.
    QTest::newRow("number not a number")
        << field("number", QStringLiteral("5")) << QStringLiteral("пять") << true << QString();
    QTest::newRow("number two points")
        << field("number", QString()) << QStringLiteral("1.2.3") << true << QString();
    // The answer does not clamp to the field's max.
    QTest::newRow("number above max unchanged")
        << field("number", QString()) << QStringLiteral("250") << true << QStringLiteral("250");
    QTest::newRow("number empty") << field("number", QString()) << QStringLiteral("-") << true
                                  << QString();
    QTest::newRow("select initial") << field("select", QStringLiteral("b")) << QStringLiteral("-")
                                    << true << QStringLiteral("b");
    QTest::newRow("select chosen") << field("select", QStringLiteral("b")) << QStringLiteral("c")
                                   << true << QStringLiteral("c");
    // An initial value that matches no option, with nothing chosen, leaves the key out of the
    // answer.
    QTest::newRow("select unmatched, none chosen")
        << field("select", QStringLiteral("zz")) << QStringLiteral("-") << false << QString();
    QTest::newRow("textarea lines") << field("textarea", QString()) << QStringLiteral("одна\nдве")
                                    << true << QStringLiteral("одна\nдве");
    QTest::newRow("palette initial") << field("palette", QStringLiteral("a")) << QStringLiteral("-")
                                     << true << QStringLiteral("a");
    QTest::newRow("palette clicked") << field("palette", QStringLiteral("a")) << QStringLiteral("c")
                                     << true << QStringLiteral("c");
    // With no swatch active the palette also leaves the key out.
    QTest::newRow("palette none active")
        << field("palette", QStringLiteral("zz")) << QStringLiteral("-") << false << QString();
}

void tst_DialogLayer::formAnswers()
{
    QFETCH(FormField, field);
    QFETCH(QString, input);
    QFETCH(bool, present);
    QFETCH(QString, expected);

    int calls = 0;
    FormAnswer answer;
    // An empty button caption makes the OK button use its default caption, which is checked below.
    m_dialogs->openModal(QStringLiteral("Заголовок"), QString(), {field}, QString(),
                         [&](const FormAnswer &a) {
                             ++calls;
                             answer = a;
                         });
    FormDialog *form = m_dialogs->form();
    QVERIFY(m_dialogs->isFormShown());
    QCOMPARE(form->okButton()->text(), QStringLiteral("Сохранить"));
    QWidget *control = form->control(QStringLiteral("f"));
    QVERIFY(control);

    // The fill action depends on the control's widget type, and "-" leaves the control untouched.
    if (input != QLatin1String("-")) {
        if (auto *line = qobject_cast<QLineEdit *>(control)) {
            line->setText(input);
        } else if (auto *area = qobject_cast<QPlainTextEdit *>(control)) {
            area->setPlainText(input);
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            // findData finds the option by the value stored as its item data.
            combo->setCurrentIndex(combo->findData(input));
        } else if (auto *palette = qobject_cast<PalettePicker *>(control)) {
            for (SwatchButton *swatch : palette->swatches()) {
                if (swatch->value() == input)
                    QTest::mouseClick(swatch, Qt::LeftButton);
            }
        }
    }
    QTest::mouseClick(form->okButton(), Qt::LeftButton);

    // Even when the key is absent, the answer is an engaged map, unlike a cancel.
    QCOMPARE(calls, 1);
    QVERIFY(!m_dialogs->isFormShown());
    QVERIFY(answer.has_value());
    QCOMPARE(answer->contains(QStringLiteral("f")), present);
    if (present)
        QCOMPARE(answer->value(QStringLiteral("f")), expected);
}

void tst_DialogLayer::formCancelAnswersNothing_data()
{
    QTest::addColumn<bool>("byBackdrop");
    QTest::newRow("Отмена") << false;
    QTest::newRow("backdrop") << true;
}

void tst_DialogLayer::formCancelAnswersNothing()
{
    QFETCH(bool, byBackdrop);
    int calls = 0;
    // The answer starts as an engaged map, so an empty answer afterwards shows that the callback
    // wrote nullopt.
    FormAnswer answer = QMap<QString, QString>{};
    m_dialogs->openModal(QStringLiteral("Заголовок"), QStringLiteral("Текст"),
                         {field("text", QStringLiteral("x"))}, QStringLiteral("Добавить"),
                         [&](const FormAnswer &a) {
                             ++calls;
                             answer = a;
                         });
    FormDialog *form = m_dialogs->form();
    QCOMPARE(form->okButton()->text(), QStringLiteral("Добавить"));
    QCOMPARE(form->cancelButton()->text(), QStringLiteral("Отмена"));
    if (byBackdrop) {
        // A press on the card itself does nothing; beside it, cancels.
        QTest::mouseClick(form, Qt::LeftButton, {}, form->card()->geometry().center());
        QVERIFY(m_dialogs->isFormShown());
        QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(5, 5));
    } else {
        // The Cancel button answers nothing.
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    }
    QCOMPARE(calls, 1);
    QVERIFY(!answer.has_value());
    QVERIFY(!m_dialogs->isFormShown());
}

void tst_DialogLayer::reopeningReplacesTheRequest()
{
    int first = 0;
    int second = 0;
    m_dialogs->openModal(QStringLiteral("Узел"), QString(), {field("text", QStringLiteral("1"))},
                         QString(), [&](const FormAnswer &) { ++first; });
    auto *oldControl = m_dialogs->form()->control(QStringLiteral("f"));
    m_dialogs->openModal(QStringLiteral("Сохранить JSON"), QString(),
                         {field("text", QStringLiteral("2"))}, QString(), [&](const FormAnswer &a) {
                             ++second;
                             QCOMPARE(a->value(QStringLiteral("f")), QStringLiteral("2"));
                         });
    // The second request builds a new control rather than reusing the first one.
    QVERIFY(m_dialogs->form()->control(QStringLiteral("f")) != oldControl);
    QCOMPARE(m_dialogs->form()->titleLabel()->text(), QStringLiteral("Сохранить JSON"));
    QTest::mouseClick(m_dialogs->form()->okButton(), Qt::LeftButton);
    // Only the newer request answers, and with its own initial value.
    QCOMPARE(first, 0);
    QCOMPARE(second, 1);

    // closeModal hands its value over once; a second close has nobody to answer.
    int third = 0;
    m_dialogs->openModal(QStringLiteral("Т"), QString(), {}, QString(),
                         [&](const FormAnswer &a) { third += a ? 10 : 1; });
    m_dialogs->closeModal(std::nullopt);
    m_dialogs->closeModal(QMap<QString, QString>{});
    QCOMPARE(third, 1);
}

void tst_DialogLayer::formShowsTypedTextAsPlainText()
{
    // The markup in the title and subtitle must be shown literally, not rendered.
    m_dialogs->openModal(QStringLiteral("<b>x</b>"), QStringLiteral("<i>y</i>"), {}, QString(),
                         [](const FormAnswer &) {});
    QLabel *title = m_dialogs->form()->titleLabel();
    QCOMPARE(title->textFormat(), Qt::PlainText);
    QCOMPARE(title->text(), QStringLiteral("<b>x</b>"));
    QCOMPARE(m_dialogs->form()->subtitleLabel()->textFormat(), Qt::PlainText);

    // The confirm layer's labels follow the same plain-text rule.
    m_dialogs->confirmDialog(QStringLiteral("<b>t</b>"), QStringLiteral("<b>x</b>"), [](bool) {});
    QCOMPARE(m_dialogs->confirmLayer()->textLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(m_dialogs->confirmLayer()->titleLabel()->textFormat(), Qt::PlainText);
}

void tst_DialogLayer::escapeLeavesTheFormOpen()
{
    int calls = 0;
    m_dialogs->openModal(QStringLiteral("Т"), QString(), {field("text", QString())}, QString(),
                         [&](const FormAnswer &) { ++calls; });
    QWidget *control = m_dialogs->form()->control(QStringLiteral("f"));
    // Escape is sent only once focus has reached the field; the form must stay open with no
    // answer.
    QTRY_COMPARE(QApplication::focusWidget(), control);
    QTest::keyClick(control, Qt::Key_Escape);
    QVERIFY(m_dialogs->isFormShown());
    QCOMPARE(calls, 0);
}

void tst_DialogLayer::confirmAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("expected");
    // Row names are button captions, and how chooses the action.
    QTest::newRow("Да") << QStringLiteral("yes") << true;
    QTest::newRow("Отмена") << QStringLiteral("cancel") << false;
    QTest::newRow("Escape") << QStringLiteral("escape") << false;
    QTest::newRow("beside the card") << QStringLiteral("backdrop") << false;
}

void tst_DialogLayer::confirmAnswers()
{
    QFETCH(QString, how);
    QFETCH(bool, expected);

    // Asked over an open form: the confirmation lies above it and answers alone.
    int formCalls = 0;
    // A form is opened first, so the confirmation is asked over it.
    m_dialogs->openModal(QStringLiteral("Узел"), QString(), {field("text", QString())}, QString(),
                         [&](const FormAnswer &) { ++formCalls; });
    int calls = 0;
    // The answer starts opposite to the expected value, so a missing write would fail the check.
    bool answer = !expected;
    m_dialogs->confirmDialog(QStringLiteral("Очистка схемы"),
                             QStringLiteral("Первая строка\nвторая"), [&](bool yes) {
                                 ++calls;
                                 answer = yes;
                             });
    ConfirmLayer *layer = m_dialogs->confirmLayer();
    // The layer covers the form, and the topmost widget at the corner belongs to the layer, so it
    // lies on top.
    QVERIFY(layer->geometry().contains(m_dialogs->form()->geometry()));
    QWidget *top = m_host->childAt(QPoint(3, 3));
    QVERIFY(top == layer || layer->isAncestorOf(top));
    QCOMPARE(layer->textLabel()->text(), QStringLiteral("Первая строка\nвторая"));
    QCOMPARE(layer->cancelButton()->text(), QStringLiteral("Отмена"));
    QCOMPARE(layer->yesButton()->text(), QStringLiteral("Да"));
    QCOMPARE(layer->yesButton()->property("look").toString(), QStringLiteral("danger"));
    // Initial focus lands on the cancel button, which is where the escape row sends its key.
    QTRY_COMPARE(QApplication::focusWidget(), layer->cancelButton());

    if (how == QLatin1String("yes"))
        QTest::mouseClick(layer->yesButton(), Qt::LeftButton);
    else if (how == QLatin1String("cancel"))
        QTest::mouseClick(layer->cancelButton(), Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(3, 3));

    QCOMPARE(calls, 1);
    QCOMPARE(answer, expected);
    QVERIFY(!m_dialogs->isConfirmShown());
    // The form underneath stays open and its callback never runs.
    QVERIFY(m_dialogs->isFormShown());
    QCOMPARE(formCalls, 0);
}

void tst_DialogLayer::informClosesOnEnterAndRestoresTheAskingLook()
{
    int calls = 0;
    m_dialogs->informDialog(QStringLiteral("Ошибка"), QStringLiteral("Нельзя"), [&] { ++calls; });
    ConfirmLayer *layer = m_dialogs->confirmLayer();
    // Inform mode hides Cancel, renames the yes button and marks the card with mode "inform".
    QVERIFY(layer->isInforming());
    QVERIFY(layer->cancelButton()->isHidden());
    QCOMPARE(layer->yesButton()->text(), QStringLiteral("Понятно"));
    QCOMPARE(layer->card()->property("mode").toString(), QStringLiteral("inform"));
    QTRY_COMPARE(QApplication::focusWidget(), layer->yesButton());

    // Return on the focused single button closes the message and calls its callback once.
    QTest::keyClick(layer->yesButton(), Qt::Key_Return);
    QCOMPARE(calls, 1);
    QVERIFY(!m_dialogs->isConfirmShown());

    // The next question has its two buttons and the danger look again.
    m_dialogs->confirmDialog(QStringLiteral("Удаление узла"), QStringLiteral("?"), [](bool) {});
    QVERIFY(!layer->cancelButton()->isHidden());
    QCOMPARE(layer->yesButton()->text(), QStringLiteral("Да"));
    QCOMPARE(layer->yesButton()->property("look").toString(), QStringLiteral("danger"));
    // The mode property is cleared again when asking.
    QVERIFY(layer->card()->property("mode").toString().isEmpty());
    // Escape on the cancel button closes the question.
    QTest::keyClick(layer->cancelButton(), Qt::Key_Escape);
    QVERIFY(!m_dialogs->isConfirmShown());
}

// Unlike the model tests, this one uses QTEST_MAIN because the widgets need a full QApplication.
QTEST_MAIN(tst_DialogLayer)
#include "tst_dialoglayer.moc"
