// The help window: a page for every topic, the contents linking to all of them, links
// between pages, and F1 on a control or window opening its topic.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

#include "gui/help_window.h"
#include "support/widget_probe.h"

using namespace kolbrix::gui;
using kolbrix::testing::control;

namespace {

// Loads the page the way the help window does, through a QTextBrowser, so the result is the
// visible text without tags or entities. pageHtml gives the raw source instead.
QString pageText(const QString& url)
{
    QTextBrowser browser;
    browser.setSource(QUrl(url));
    return browser.toPlainText();
}

QString pageHtml(const QString& url)
{
    // QFile knows resources by a leading colon, not by the qrc scheme: "qrc:/help/120.html" has
    // the path "/help/120.html" and is opened as ":/help/120.html".
    QFile file(QUrl(url).path().prepend(':'));
    // A page that cannot be opened comes back as an empty string, so a caller that needs the page
    // to exist has to test for that.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The page's links and anchors, sorted, and how many of each block element it has: a
// translation keeps them all.
QStringList skeletonOf(const QString& html)
{
    QStringList parts;
    // Group 1 is the attribute and group 2 its value, so a link to topic 112 is listed as
    // "href=112.html".
    static const QRegularExpression target("(href|name|id)=\"([^\"]+)\"");
    for (const QRegularExpressionMatch& m : target.globalMatch(html))
        parts << m.captured(1) + '=' + m.captured(2);
    // Sorted before the counts are added: a translated sentence may put its links in another order
    // and still match, while the counts keep the fixed order of the tag list.
    parts.sort();
    for (const char* tag : {"<h2>", "<h3>", "<p>", "<ul>", "<li>", "<hr>", "<title>"})
        parts << QString("%1 x%2").arg(tag).arg(html.count(QString::fromLatin1(tag)));
    return parts;
}

// The catalogue's language for one test, German again afterwards.
struct SpeakEnglish {
    SpeakEnglish() { kolbrix::setLanguage(kolbrix::Language::English); }
    // A failing QVERIFY or QCOMPARE returns from the test function at once; restoring in the
    // destructor keeps English from leaking into the tests that run afterwards.
    ~SpeakEnglish() { kolbrix::setLanguage(kolbrix::Language::German); }
};

// The link targets exactly as written in the page, relative ones unresolved, with repeated links
// collapsed into one.
QSet<QString> linksOf(const QString& html)
{
    QSet<QString> links;
    static const QRegularExpression href("href=\"([^\"]+)\"");
    for (const QRegularExpressionMatch& m : href.globalMatch(html))
        links.insert(m.captured(1));
    return links;
}

}  // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void everyTopicHasAGermanPageWithItsTitle();
    void contentsLinksToEveryTopicAndEveryPageBack();
    void linksBetweenPagesResolve();
    void everyGermanPageHasAnEnglishPageOfTheSameShape();
    void inEnglishTheWindowShowsAndFollowsTheEnglishPages();
    void showHelpReusesOneWindowPerMainWindow();
    void anUnknownTopicShowsTheContents();
    void f1OnAControlOpensItsTopic();
    void f1InsideAControlWithoutTopicOpensTheWindowsTopic();
};

void HelpWindowTest::everyTopicHasAGermanPageWithItsTitle()
{
    // The order counts too, as the lists are compared element by element. 100 is absent, and the
    // tests of an unknown topic rely on that.
    const QList<int> wanted{99, 107, 108, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120};
    QList<int> listed;
    for (const HelpTopic& t : helpTopics())
        listed << t.number;
    QCOMPARE(listed, wanted);

    for (const HelpTopic& t : helpTopics()) {
        const QString html = pageHtml(helpPageUrl(t.number));
        QVERIFY2(!html.isEmpty(), qPrintable(helpPageUrl(t.number)));
        QVERIFY2(html.contains("<title>" + QString::fromUtf8(t.title) + "</title>"), t.title);
        // A real page, not a heading alone.
        QVERIFY2(pageText(helpPageUrl(t.number)).size() > 200, t.title);
    }
    // Spot checks that number and content belong together; the second also shows that the umlaut
    // survives the browser's decoding.
    QVERIFY(pageText(helpPageUrl(120)).contains(QString::fromUtf8("ID Location Editor")));
    QVERIFY(pageText(helpPageUrl(114)).contains(QString::fromUtf8("löscht")));
}

void HelpWindowTest::contentsLinksToEveryTopicAndEveryPageBack()
{
    const QSet<QString> contentsLinks = linksOf(pageHtml(helpContentsUrl()));
    for (const HelpTopic& t : helpTopics()) {
        QVERIFY2(contentsLinks.contains(QString("%1.html").arg(t.number)), t.title);
        QVERIFY2(linksOf(pageHtml(helpPageUrl(t.number))).contains("Inhalt.html"), t.title);
    }
}

void HelpWindowTest::linksBetweenPagesResolve()
{
    QSet<QString> known{"Inhalt.html"};
    for (const HelpTopic& t : helpTopics())
        known.insert(QString("%1.html").arg(t.number));
    // Only bare names of known pages pass, so an anchor such as "#top" or a link to an outside
    // address would fail here as well.
    for (const QString& page : known)
        for (const QString& link : linksOf(pageHtml("qrc:/help/" + page)))
            QVERIFY2(known.contains(link), qPrintable(page + " -> " + link));

    // Following a link in the window shows that topic.
    THelpWindow window;
    window.showContents();
    QCOMPARE(window.topic(), 0);
    // The relative name is resolved against the contents page now showing, as for a clicked link.
    // The window is not told the topic; it has to derive it from the browser's new page, and again
    // after going back.
    control<QTextBrowser>(window, "HelpBrowser")->setSource(QUrl("120.html"));
    QCOMPARE(window.topic(), 120);
    QVERIFY(window.windowTitle().contains("ID Location Editor"));
    control<QTextBrowser>(window, "HelpBrowser")->backward();
    QCOMPARE(window.topic(), 0);
}

void HelpWindowTest::everyGermanPageHasAnEnglishPageOfTheSameShape()
{
    const QString german = QUrl(helpPageFolder(kolbrix::Language::German)).toString();
    const QString english = QUrl(helpPageFolder(kolbrix::Language::English)).toString();
    QCOMPARE_NE(german, english);
    const QStringList pages = QDir(":/help").entryList({"*.html"}, QDir::Files);
    // The 14 topics and Inhalt.html. QDir::Files keeps the "en" subfolder out of the list.
    QCOMPARE(pages.size(), 15);
    // Equal file names in both folders let the same relative links work in either language.
    QCOMPARE(QDir(":/help/en").entryList({"*.html"}, QDir::Files), pages);
    // Umlauts, ß and the German opening quotation mark; an English page may not even quote a
    // German word that has one of them.
    static const QRegularExpression germanLetters("[äöüÄÖÜß]|&bdquo;");
    for (const QString& page : pages) {
        const QString germanHtml = pageHtml(german + page);
        const QString englishHtml = pageHtml(english + page);
        QVERIFY2(!englishHtml.isEmpty(), qPrintable(page));
        QCOMPARE(skeletonOf(englishHtml), skeletonOf(germanHtml));
        // A copy of the German page left untranslated gives itself away.
        QVERIFY2(!englishHtml.contains(germanLetters), qPrintable(page));
        QVERIFY2(englishHtml != germanHtml, qPrintable(page));
    }
    // The English contents name each page by its title, as the German contents do.
    const QString contents = pageHtml(english + "Inhalt.html");
    // Matches only numbered pages, with the file name in group 1 and the link text in group 2.
    static const QRegularExpression entry("<a href=\"([0-9]+\\.html)\">([^<]+)</a>");
    int entries = 0;
    for (const QRegularExpressionMatch& m : entry.globalMatch(contents)) {
        QVERIFY2(pageHtml(english + m.captured(1)).contains("<title>" + m.captured(2) + "</title>"),
                 qPrintable(m.captured(0)));
        ++entries;
    }
    // Without this count the loop above would also pass if the pattern matched nothing.
    QCOMPARE(entries, int(helpTopics().size()));
    // Each topic's English page has the title the catalogue gives the topic.
    const SpeakEnglish inEnglish;
    for (const HelpTopic& t : helpTopics())
        QVERIFY2(
            pageHtml(helpPageUrl(t.number)).contains("<title>" + QString::fromUtf8(kolbrix::tx(t.title)) + "</title>"),
            t.title);
}

void HelpWindowTest::inEnglishTheWindowShowsAndFollowsTheEnglishPages()
{
    // Set before the window is built, so that its own texts are English from the start.
    const SpeakEnglish english;
    THelpWindow window;
    auto* browser = control<QTextBrowser>(window, "HelpBrowser");
    window.showTopic(114);
    QCOMPARE(window.topic(), 114);
    QVERIFY(browser->toPlainText().contains("erases the program memory of the PIC"));
    QVERIFY2(window.windowTitle().endsWith(" - Erase"), qPrintable(window.windowTitle()));

    // A link followed with the keyboard (the first one on the page is "program") leads to
    // the English page of its topic.
    browser->setFocus();
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
    QCOMPARE(window.topic(), 112);
    // The link "112.html" is resolved against qrc:/help/en/114.html and therefore stays in the
    // English folder.
    QCOMPARE(browser->source().toString(), QString("qrc:/help/en/112.html"));
    QVERIFY(browser->toPlainText().contains("writes the loaded HEX file into the PIC"));
    window.showContents();
    QCOMPARE(window.topic(), 0);
    QVERIFY(browser->toPlainText().contains("Choose a topic"));

    // F1's page of a topic and an unknown topic's contents are English as well.
    QWidget owner;
    THelpWindow* help = showHelp(120, &owner);
    QCOMPARE(control<QTextBrowser>(*help, "HelpBrowser")->source().toString(), QString("qrc:/help/en/120.html"));
    help->showTopic(100);
    QCOMPARE(control<QTextBrowser>(*help, "HelpBrowser")->source().toString(), QString("qrc:/help/en/Inhalt.html"));
}

void HelpWindowTest::showHelpReusesOneWindowPerMainWindow()
{
    QWidget mainWindow;
    // Being a window of its own, it is where a search for the top-level widget would stop;
    // showHelp has to go on to its parent to find the shared help window.
    auto* tool = new QWidget(&mainWindow, Qt::Window);  // a tool window of the main window
    THelpWindow* first = showHelp(99, &mainWindow);
    QCOMPARE(first->topic(), 99);
    QVERIFY(first->isVisible());
    THelpWindow* second = showHelp(120, tool);
    QCOMPARE(second, first);
    QCOMPARE(second->topic(), 120);
    QCOMPARE(showHelpContents(&mainWindow), first);
    QCOMPARE(first->topic(), 0);
    // With this attribute off, a help window left open does not keep the application running once
    // the last main window is closed.
    QVERIFY(!first->testAttribute(Qt::WA_QuitOnClose));

    // The first help window still exists here, so a different pointer really means a second
    // window.
    QWidget otherMain;
    QVERIFY(showHelp(99, &otherMain) != first);
}

void HelpWindowTest::anUnknownTopicShowsTheContents()
{
    QWidget owner;
    THelpWindow* window = showHelp(100, &owner);
    QCOMPARE(window->topic(), 0);
    QVERIFY(control<QTextBrowser>(*window, "HelpBrowser")->toPlainText().contains("Inhalt"));
}

void HelpWindowTest::f1OnAControlOpensItsTopic()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* erase = new QPushButton("Löschen");
    auto* program = new QPushButton("Brennen");
    layout->addWidget(erase);
    layout->addWidget(program);
    installHelpKey(&window, 99);
    installHelpKey(erase, 114);
    installHelpKey(program, 112);

    // The first F1 creates the help window as a child of the window; the later keys must reuse it,
    // hence the count of one at the end.
    QTest::keyClick(erase, Qt::Key_F1);
    auto* help = window.findChild<THelpWindow*>();
    QVERIFY(help != nullptr);
    QCOMPARE(help->topic(), 114);
    QTest::keyClick(program, Qt::Key_F1);
    QCOMPARE(help->topic(), 112);
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(help->topic(), 99);
    // Shift+F1 is not the help key.
    QTest::keyClick(erase, Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(help->topic(), 99);
    QCOMPARE(window.findChildren<THelpWindow*>().size(), 1);
}

// Neither the check box nor the group box has a help key. Qt passes a key event nobody handles on
// to the parent widget, so F1 climbs from check box to group box to window, where topic 120 is
// installed.
void HelpWindowTest::f1InsideAControlWithoutTopicOpensTheWindowsTopic()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* group = new QGroupBox("ID 0 [$2000]");
    auto* inner = new QVBoxLayout(group);
    auto* check = new QCheckBox("ein");
    inner->addWidget(check);
    layout->addWidget(group);
    installHelpKey(&window, 120);

    QTest::keyClick(check, Qt::Key_F1);
    auto* help = window.findChild<THelpWindow*>();
    QVERIFY(help != nullptr);
    QCOMPARE(help->topic(), 120);
}

// Creates the QApplication that the widgets need and runs the private slots as tests, in the order
// of their declaration.
QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
