// Helpers shared by the component tests.
#include "components/tests/ComponentTestSupport.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/Gb2312.h"

using namespace Qt::Literals::StringLiterals;

// Sets up forms in the program's font for component tests and reads back what they draw. NewForm
// takes its font from ProgramFont, whose face name passes through ToGb2312, because components
// receive their texts as bytes. The pixel helpers then work on images such as Grab returns, two of
// them growing a rectangle from a null one.
TFont ProgramFont(int height)
{
    return {.Name = ToGb2312(u"宋体"_s), .Height = height};
}

std::string ToGb2312(const QString& text)
{
    return Gb2312FromUtf8(text.toStdString());
}

std::unique_ptr<TForm> NewForm(QSize client, int fontHeight)
{
    auto form = std::make_unique<TForm>();
    form->SetFont(ProgramFont(fontHeight));
    form->SetClientSize(client.width(), client.height());
    return form;
}

bool ShowActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QImage Grab(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect DiffBounds(const QImage& a, const QImage& b)
{
    QRect bounds;
    // Only the area common to both images is compared, so a difference in size alone yields an
    // empty rectangle.
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QRect BoundsOfColour(const QImage& image, QRgb colour)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) {
        // Records a non-fatal failure, so the calling test goes on and gets -1, which no real
        // count can equal.
        ADD_FAILURE() << "images of different sizes";
        return -1;
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}
