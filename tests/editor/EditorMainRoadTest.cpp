// The main road: the main window's "Compose Trains" opens the editor modally
// over the demo installation, a demo train with a wagon the catalogue lacks
// shows its mark, and closing brings the main window back.
#include "EditorFixture.h"

#include "settings/Kivo_Unit2.h"
#include "tools/fixtures/DemoTrains.h"

#include <QLabel>

using namespace kivo;
using namespace kivo::test;

namespace {

class EditorMainRoad : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        inst->removeDataDir();
        inst->writeDemo();
        fresh.list.start.ScreensaverInstalled = true;
    }
    void TearDown() override {
        EditorFixture::TearDown();
        delete main;
        forms().Form2 = nullptr;
    }
    TForm2 *main = nullptr;
};

TEST_F(EditorMainRoad, ComposeTrainsOpensTheEditorModallyAndClosingShowsTheMainWindowAgain) {
    main = new TForm2;
    main->show();
    ed = std::make_unique<TForm7>();
    new TForm8(ed.get());
    new TForm10(ed.get());
    bool checked = false;
    QTimer::singleShot(0, ed.get(), [&] {
        QTRY_VERIFY(ed->isVisible());
        EXPECT_TRUE(ed->isModal());
        EXPECT_FALSE(main->isVisible());
        EXPECT_EQ(ed->DirCmbBox->currentText(), "Trains");
        EXPECT_GE(ed->ListBox1->count(), 28);
        EXPECT_EQ(ed->ListBox1DF->count(), ed->ListBox1->count());
        loadTrain("Spookrit");
        EXPECT_EQ(marks(), (QList<QByteArray>{"", "E", ""}));
        EXPECT_EQ(composition()[1], fixtures::kDemoMissingWagon);
        EXPECT_EQ(ed->ErrorLbl2->text(), "Errors: 1");
        // The train that differs between the three directories.
        loadTrain("Kustlijn");
        const int inTrains = composition().size();
        chooseDir("Person");
        loadTrain("Kustlijn");
        EXPECT_NE(composition().size(), inTrains);
        EXPECT_TRUE(ed->PersonChkBx->isChecked());
        chooseDir("Trains");
        loadTrain("Noorderlicht Express");
        if (qEnvironmentVariableIsSet("KIVO_EDITOR_GRAB"))
            ed->grab().save(QStringLiteral(KIVO_TEST_BINARY_DIR "/editor-demo.png"));
        checked = true;
        click(ed->OKBtn);
    });
    click(main->CompTrnsBtn);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(ed->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(errorBoxes(), 0) << str(rec.texts().join("|"));
}

} // namespace
