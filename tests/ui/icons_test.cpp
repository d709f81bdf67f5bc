#include "ui/resources/icons.h"

#include <QImage>
#include <QTest>

namespace tabellon {

class IconsTest : public QObject {
    Q_OBJECT

  private:
    // Some pixel differs from the transparent background: the picture was found and drawn.
    static bool Drawn(const QIcon& icon, int size) {
        const QImage image = icon.pixmap(size, size).toImage();
        if (image.isNull()) return false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) != 0) return true;
            }
        }
        return false;
    }

  private slots:
    void everySlotHasAPictureAndOthersNone() {
        for (int slot = -1; slot < 18; ++slot) {
            const bool treeSlot = slot == kImageTable || slot == kImageView ||
                                  slot == kImageField || slot == kImageIndex ||
                                  slot == kImagePrimaryKey || slot == kImageTrigger;
            QVERIFY2(Drawn(TreeIcon(slot), 16) == treeSlot, qPrintable(QString::number(slot)));
            const bool toolSlot = slot >= kToolConnect && slot <= kToolDiagram;
            QVERIFY2(Drawn(ToolIcon(slot), 16) == toolSlot, qPrintable(QString::number(slot)));
        }
        QVERIFY(Drawn(ProgramIcon(), 32));
    }

    // A tree of thousands of nodes shares one picture per slot instead of reading the SVG anew.
    void picturesAreMadeOnceAndShared() {
        QCOMPARE(TreeIcon(kImageTable).cacheKey(), TreeIcon(kImageTable).cacheKey());
        QCOMPARE(ToolIcon(kToolRefresh).cacheKey(), ToolIcon(kToolRefresh).cacheKey());
        QVERIFY(TreeIcon(kImageTable).cacheKey() != TreeIcon(kImageView).cacheKey());
    }
};

}  // namespace tabellon

QTEST_MAIN(tabellon::IconsTest)
#include "icons_test.moc"
