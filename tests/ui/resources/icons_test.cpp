/*
 * Checks the icon lookup functions: each known tree or tool slot yields a drawn picture and any
 * other slot yields none; each slot matches the SVG of its own name in the resources and differs
 * from every other slot; and repeated lookups return the same shared icon. Drawn renders an icon
 * to a pixmap and counts it as drawn when any pixel is not fully transparent. Pictures are
 * compared as 16 px images, so two pictures count as the same only when their renderings match
 * pixel for pixel.
 */
#include "ui/resources/icons.h"

#include <QFile>
#include <QImage>
#include <QTest>

namespace tabellon {

// Each test feeds slot numbers to TreeIcon, ToolIcon and ProgramIcon and judges only the rendered
// images or cache keys.
class IconsTest : public QObject {
    Q_OBJECT

  private:
    // Some pixel differs from the transparent background: the picture was found and drawn.
    static bool Drawn(const QIcon& icon, int size) {
        // An icon with no picture gives a null pixmap, and so a null image, which counts as not
        // drawn.
        const QImage image = icon.pixmap(size, size).toImage();
        if (image.isNull()) return false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // One pixel with nonzero alpha is enough, so a mostly blank picture still counts
                // as drawn.
                if (qAlpha(image.pixel(x, y)) != 0) return true;
            }
        }
        return false;
    }

  private slots:
    void everySlotHasAPictureAndOthersNone() {
        // The range runs from one below zero to 17, so slots just outside the known ones are tried
        // too. Each function is judged only against its own set of slots, even where numbers
        // overlap.
        for (int slot = -1; slot < 18; ++slot) {
            const bool treeSlot = slot == kImageTable || slot == kImageView ||
                                  slot == kImageField || slot == kImageIndex ||
                                  slot == kImagePrimaryKey || slot == kImageTrigger;
            QVERIFY2(Drawn(TreeIcon(slot), 16) == treeSlot, qPrintable(QString::number(slot)));
            // The tool slots must form one unbroken range from kToolConnect to kToolDiagram.
            const bool toolSlot = slot >= kToolConnect && slot <= kToolDiagram;
            QVERIFY2(Drawn(ToolIcon(slot), 16) == toolSlot, qPrintable(QString::number(slot)));
        }
        QVERIFY(Drawn(ProgramIcon(), 32));
    }

    // Each slot shows its own picture: two pictures swapped between slots are caught, and no two
    // slots look alike.
    void eachSlotShowsItsOwnPicture() {
        // Each row pairs a lookup function and slot with the base name of the SVG it must show.
        const struct {
            QIcon (*icon)(int);
            int slot;
            const char* picture;
        } cases[] = {
            {TreeIcon, kImageTable, "tree_table"},
            {TreeIcon, kImageView, "tree_view"},
            {TreeIcon, kImageField, "tree_field"},
            {TreeIcon, kImageIndex, "tree_index"},
            {TreeIcon, kImagePrimaryKey, "tree_primary_key"},
            {TreeIcon, kImageTrigger, "tree_trigger"},
            {ToolIcon, kToolConnect, "tool_connect"},
            {ToolIcon, kToolRefresh, "tool_refresh"},
            {ToolIcon, kToolHelp, "tool_help"},
            {ToolIcon, kToolAbout, "tool_about"},
            {ToolIcon, kToolDefinition, "tool_definition"},
            {ToolIcon, kToolShowData, "tool_show_data"},
            {ToolIcon, kToolCodeSnippet, "tool_code_snippet"},
            {ToolIcon, kToolNewWindow, "tool_new_window"},
            {ToolIcon, kToolBuilder, "tool_builder"},
        };
        QList<QImage> seen;
        for (const auto& c : cases) {
            const QImage shown = c.icon(c.slot).pixmap(16, 16).toImage();
            const QString file = QStringLiteral(":/tabellon/icons/%1.svg").arg(c.picture);
            QVERIFY2(QFile::exists(file), qPrintable(file));
            const QImage own = QIcon(file).pixmap(16, 16).toImage();
            // Rendering the resource file at the same size and comparing the images catches two
            // slots whose pictures were swapped.
            QVERIFY2(!shown.isNull() && shown == own, c.picture);
            // Every earlier image is kept, so any two slots that render alike fail on the second
            // of them.
            QVERIFY2(!seen.contains(shown), c.picture);
            seen << shown;
        }
    }

    // A tree of thousands of nodes shares one picture per slot instead of reading the SVG anew.
    void picturesAreMadeOnceAndShared() {
        // Equal cache keys across separate calls show that one icon is shared rather than built
        // anew. Different keys for two slots show that the cache does not hand one icon to every
        // slot.
        QCOMPARE(TreeIcon(kImageTable).cacheKey(), TreeIcon(kImageTable).cacheKey());
        QCOMPARE(ToolIcon(kToolRefresh).cacheKey(), ToolIcon(kToolRefresh).cacheKey());
        QVERIFY(TreeIcon(kImageTable).cacheKey() != TreeIcon(kImageView).cacheKey());
    }
};

}  // namespace tabellon

QTEST_MAIN(tabellon::IconsTest)
#include "icons_test.moc"
