// The editor's "Test run": the composition and the train's properties as
// they stand in the controls, for the directory that the train would be
// saved into, handed to the screensaver's scene.
#include "catalogue/Forms.h"
#include "catalogue/ListHelpersGui.h"
#include "editor/Kivo_Unit7.h"
#include "editor/TrainFile.h"
#include "platform/Ansi.h"
#include "platform/Messages.h"
#include "preview/TestRunGui.h"
#include "settings/Kivo_Unit2.h"
#include "settings/Language.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

namespace kivo {

void TForm7::readTestRunTexts(const LanguagePass &t) {
    TestRun1->setText(fromAnsi(t.text("Form10.TestRun1.Caption", "&Test run")));
    texts_.testRunEmpty = t.text("Form7.msg5", "The composition is empty: there is no train to run.");
    texts_.testRunNoTrack =
        t.text("Form7.msg6", "The train can run on no track: check \"in front\" or \"at the rear\" of a directory.");
    texts_.testRunNoDirection =
        t.text("Form7.msg7", "The train can move in no direction: check \"to left\" or \"to right\".");
}

void TForm7::TestRunClick() {
    if (ListBox2->count() == 0) {
        messages().information(fromAnsi(texts_.testRunEmpty));
        return;
    }
    // The directory the train is edited in, when it is to be saved there;
    // else the first one checked, in the order the editor saves them.
    struct Dir {
        QCheckBox *box;
        const char *name;
        TrainDirKind kind;
    };
    const Dir dirs[] = {{TrainsChkBx, "Trains", TrainDirKind::Trains},
                        {SpecialChkBx, "Special", TrainDirKind::Special},
                        {PersonChkBx, "Person", TrainDirKind::Person}};
    const Dir *chosen = nullptr;
    for (const Dir &d : dirs)
        if (d.box->isChecked() && trainDirKind(kivo().CurrentTrainDir) == d.kind)
            chosen = &d;
    for (const Dir &d : dirs)
        if (!chosen && d.box->isChecked())
            chosen = &d;
    if (!chosen) {
        messages().information(fromAnsi(texts_.testRunNoTrack));
        return;
    }
    const TrainColumn trains{true, AtRearChkBx->isChecked(), ToLeftChkBx->isChecked(), ToRightChkBx->isChecked(),
                             toAnsi(SpeedEdit->text())};
    const TrainColumn special{InFrontChkBxSpecial->isChecked(), AtRearChkBxSpecial->isChecked(),
                              ToLeftChkBxSpecial->isChecked(), ToRightChkBxSpecial->isChecked(),
                              toAnsi(SpeedEditSpecial->text())};
    const TrainFileValues v = trainFileValues(chosen->kind, trains, special, toAnsi(SpeedEditPerson->text()));

    TestRunTrain t;
    t.Name = CurrentTrainName;
    t.Wagons = listItems(ListBox2);
    t.OKVoor = v.Flags.OKVoor;
    t.OKMidden = v.Flags.OKMidden;
    t.OKAchter = v.Flags.OKAchter;
    t.ToLeft = v.Flags.ToLeft;
    t.ToRight = v.Flags.ToRight;
    // The speed as a train file would read back: digits up to 350, else none.
    const TrainFileContent read = parseTrainFile("Speed=" + v.Speed);
    t.Speed = read.Speed.isEmpty() ? -1 : read.Speed.toInt();
    if (!t.OKVoor && !t.OKMidden && !t.OKAchter) {
        messages().information(fromAnsi(texts_.testRunNoTrack));
        return;
    }
    if (!t.ToLeft && !t.ToRight) {
        messages().information(fromAnsi(texts_.testRunNoDirection));
        return;
    }
    // The screensaver's options as the main window shows them, saved or not.
    if (const TForm2 *main = forms().Form2) {
        t.Options.Catenary = main->CatenaryChkBx->isChecked();
        t.Options.Fast = main->FastComputerChkBx->isChecked();
        t.Options.TwoDaySeason = main->NewSeasonChkBx->isChecked();
    } else {
        ProgramSettings ignored;
        loadSettings(kivo().SettingsFile(), t.Options, ignored);
    }
    openTestRun(this, t);
}

} // namespace kivo
