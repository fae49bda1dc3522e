/*
 * Runs a digitizing tablet as a tool of the drawing window: records arrive in TabletProcedure,
 * pass through an affine transformation and go to the owners as device events, while a cross
 * follows the position. Two state variables, m_tmfStatus and m_trEditStatus, steer calibration, in
 * which a mouse click gives the target point and a tablet press the source point of each pair. Two
 * dialogs edit the settings and the table of pairs. SetAction_Run loads the table if there is none
 * and switches the tablet; test mode diverts records into the settings dialog.
 */
#include "app/shell/devices/t_TabletManager.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/port/ui/Host.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>

namespace vorem::shell {

using namespace pluvo;

namespace {
// While this is set, RunModal returns its answer and does not call exec(), so the code after each
// dialog runs without a user. An empty function brings exec() back.
std::function<int(QDialog &)> g_tabletModalAnswerer;

// Delays below 20 would make every character its own cluster.
template <typename T> void atLeastTwenty(T &value)
{
    // The replacement is 50, not the limit itself: 19 becomes 50, while 20 stays 20.
    if (value < 20)
        value = 50;
}

// Blanks around the number are ignored. Text that is not an unsigned number, such as an empty
// field, "abc" or "-5", gives 50. A small number passes unchanged, so "7" gives 7; raising it is
// left to clampDelays.
quint32 delayFromText(const QString &text)
{
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok);
    return ok ? v : 50;
}
} // namespace

// ------------------------------------------------------------ the dialogs

TTabletDialog_Form::TTabletDialog_Form(TTabletManagerFrame *tool)
{
    setWindowTitle(QStringLiteral("Tablet"));
    // The grid is installed on the dialog, so widgets added to it become the dialog's children.
    // The member pointers do not own them and are valid only as long as the dialog lives.
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Konfigurační soubor:")), 0, 0);
    ed_ConfigFile = new QLineEdit;
    ed_ConfigFile->setObjectName(QStringLiteral("ed_ConfigFile"));
    grid->addWidget(ed_ConfigFile, 0, 1, 1, 3);
    auto *browse = new QPushButton(QStringLiteral("..."));
    grid->addWidget(browse, 0, 4);
    connect(browse, &QPushButton::clicked, this, [this] {
        // The variable carries the current name in and the chosen one out. The edit field changes
        // only when the chooser reports success, so cancelling keeps the old name.
        QString file = ed_ConfigFile->text();
        if (port::host().chooseFile(QStringLiteral("Konfigurační soubor"), QFileInfo(file).path(),
                                    QStringLiteral("soubory *.tot,*.cfg|*.tot|*.cfg|všechny soubory|*.*"), false,
                                    file))
            ed_ConfigFile->setText(file);
    });
    grid->addWidget(new QLabel(QStringLiteral("Tolerance pohybu:")), 1, 0);
    ed_MoveTolerance = new QSpinBox;
    ed_MoveTolerance->setObjectName(QStringLiteral("ed_MoveTolerance"));
    ed_MoveTolerance->setRange(0, 100000);
    grid->addWidget(ed_MoveTolerance, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tlačítko - Akce")), 2, 0);
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::number(i + 1)), 3 + i, 0);
        ed[i] = new QSpinBox;
        ed[i]->setObjectName(QStringLiteral("ed_%1").arg(i + 1));
        ed[i]->setRange(0, 4);
        grid->addWidget(ed[i], 3 + i, 1);
        // A new spin box stands at 0 and emits no valueChanged when set to 0 again, so the label
        // has to start with the text for action 0.
        actionLabel[i] = new QLabel(TTabletManagerFrame::ActionText(0));
        grid->addWidget(actionLabel[i], 3 + i, 2);
        connect(ed[i], &QSpinBox::valueChanged, this,
                [this, i](int v) { actionLabel[i]->setText(TTabletManagerFrame::ActionText(v)); });
    }
    grid->addWidget(new QLabel(QStringLiteral("Ch.Delay")), 7, 0);
    ed_CharDelay = new QLineEdit;
    ed_CharDelay->setObjectName(QStringLiteral("ed_CharDelay"));
    grid->addWidget(ed_CharDelay, 7, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ex.Delay")), 8, 0);
    ed_ExtraDelay = new QLineEdit;
    ed_ExtraDelay->setObjectName(QStringLiteral("ed_ExtraDelay"));
    grid->addWidget(ed_ExtraDelay, 8, 1);
    auto *test = new QPushButton(QStringLiteral("Test"));
    test->setObjectName(QStringLiteral("Test"));
    grid->addWidget(test, 9, 0);
    // Goes through the property by name and so ends in SetTest(true), which reads the values still
    // being edited in this dialog. The lambda keeps the raw tool pointer, so the tool must outlive
    // the dialog.
    connect(test, &QPushButton::clicked, this, [tool] { tool->SetPropertyStringByName(QStringLiteral("Test"), QStringLiteral("True")); });
    grid->addWidget(new QLabel(QStringLiteral("X:")), 10, 0);
    l_X = new QLabel(QStringLiteral("-"));
    grid->addWidget(l_X, 10, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y:")), 11, 0);
    l_Y = new QLabel(QStringLiteral("-"));
    grid->addWidget(l_Y, 11, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tlačítko:")), 12, 0);
    l_Button = new QLabel(QStringLiteral("-"));
    grid->addWidget(l_Button, 12, 1);
    l_Text = new QLabel(QStringLiteral("Zatím nic..."));
    grid->addWidget(l_Text, 13, 0, 1, 4);
    Memo = new QTextEdit;
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    grid->addWidget(Memo, 14, 0, 1, 5);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QStringLiteral("&Zavřít"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 15, 0, 1, 5);
}

// The list mirrors the tool's current table, and each button closes the dialog with its own result
// code. What the code means for the table is decided in showTransformationDialog, not here.
TTransformationTableDialog_Form::TTransformationTableDialog_Form(TTabletManagerFrame *tool) : m_tool(tool)
{
    auto *layout = new QVBoxLayout(this);
    LB = new QListWidget;
    LB->setObjectName(QStringLiteral("LB"));
    LB->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(LB);
    auto *row = new QHBoxLayout;
    auto button = [&](const QString &caption, int result, bool enabled) {
        auto *b = new QPushButton(caption);
        b->setEnabled(enabled);
        // A zero result leaves the button without a connection, as for the last one below, which
        // is also disabled.
        if (result)
            connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        row->addWidget(b);
    };
    button(QStringLiteral("&Otevřít"), Pouzit, false);
    button(QStringLiteral("&Nová"), Nova, true);
    button(QStringLiteral("&Použít"), Pouzit, true);
    button(QStringLiteral("&Storno"), Storno, true);
    button(QStringLiteral("&Další body"), DalsiBody, true);
    button(QStringLiteral("Přepočítat"), 0, false);
    layout->addLayout(row);
    // A check mark switches its point; the key and the residuals follow.
    connect(LB, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // Fill changes the list itself; without this guard a change signalled during the refill
        // could start another recalculation and refill.
        if (m_filling)
            return;
        TTransformationTable *table = m_tool->TransformationTable();
        if (TIDBod *p = table->GetIDBod(LB->row(item))) {
            p->Active = item->checkState() == Qt::Checked;
            // The key has to be computed from the points now active before the residuals are
            // evaluated against it.
            m_tool->Transformation()->Initialize();
            m_tool->Transformation()->EvaluateDifferences();
            // Fill clears the list and thereby deletes the item passed to this handler, so nothing
            // after this call may use it.
            Fill();
        }
    });
}

// Rebuilds all rows from the table, since switching one point changes the residuals of the others
// too. The selected row is remembered by index and restored only if that index still exists.
void TTransformationTableDialog_Form::Fill()
{
    m_filling = true;
    const int selected = LB->currentRow();
    LB->clear();
    const QLocale locale;
    auto residual = [&](double v) {
        // The sign is written separately so that positive values carry one too: 0.25 gives +0.250
        // and -0.25 gives -0.250, with the locale's decimal separator. Zero shows as +0.000.
        return (v < 0 ? QStringLiteral("-") : QStringLiteral("+")) + locale.toString(std::abs(v), 'f', 3);
    };
    TTransformationTable *table = m_tool->TransformationTable();
    for (int i = 0; i < table->GetCount(); ++i) {
        TIDBod *p = table->GetIDBod(i);
        if (!p)
            continue;
        auto *item = new QListWidgetItem(QStringLiteral("        ") + QString::number(p->Cislo()) +
                                         QStringLiteral(".  dx:") + residual(p->OdchX) + QStringLiteral("  dy:") +
                                         residual(p->OdchY));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(p->Active ? Qt::Checked : Qt::Unchecked);
        LB->addItem(item);
    }
    if (selected >= 0 && selected < LB->count())
        LB->setCurrentRow(selected);
    m_filling = false;
}

// ------------------------------------------------------------------- tool

PLUVO_DEFINE_CLASS(TTabletManagerFrame, TPluvoFrame, "t_TabletManager")

void TTabletManagerFrame::declareProperties(PropertyTable<TTabletManagerFrame> &t)
{
    t.add("ConfigFile", &Self::ConfigFile, &Self::SetConfigFile);
    t.add("MoveTolerance", &Self::MoveTolerance, &Self::SetMoveTolerance);
    t.add("CharDelayTime", &Self::CharDelayTime, &Self::SetCharDelayTime);
    t.add("ExtraDelayTime", &Self::ExtraDelayTime, &Self::SetExtraDelayTime);
    t.add("BActionsString", &Self::BActionsString, &Self::SetBActionsString);
    t.add("TransformationTableFile", &Self::TransformationTableFile, &Self::SetTransformationTableFile);
    t.add("Test", &Self::Test, &Self::SetTest).stored(false);
    t.writeOnly("Action_Run", &Self::SetAction_Run);
    t.writeOnly("Action_Transform", &Self::SetAction_Transform);
    t.writeOnly("Action_Settings", &Self::SetAction_Settings);
    t.writeOnly("Action_ShowTrafo", &Self::SetAction_ShowTrafo);
}

TTabletManagerFrame::TTabletManagerFrame() = default;

TTabletManagerFrame::~TTabletManagerFrame()
{
    // The dialog goes first, because its Test button calls back into this tool through a raw
    // pointer.
    delete m_dialog.data();
    if (TTablet *tablet = m_tablet.get()) {
        // Both callbacks capture this, so they are cleared in case the tablet lives longer than
        // the tool.
        tablet->onTabletAction = nullptr;
        tablet->OnProcessError = nullptr;
    }
}

QString TTabletManagerFrame::ActionText(int action)
{
    switch (action) {
    case 1: return QStringLiteral("Sejmutí bodu");
    case 2: return QStringLiteral("Zrušení bodu");
    case 3: return QStringLiteral("Zrušení linie");
    case 4: return QStringLiteral("Ukončení linie");
    default: return QStringLiteral("-");
    }
}

// One character per button, in button order. SetBActionsString reads one character per button, so
// the text is reversible only while every action is a single digit; the spin boxes allow 0 to 4.
QString TTabletManagerFrame::BActionsString() const
{
    QString out;
    for (int a : m_actions)
        out += QString::number(a);
    return out;
}

// Fewer than four characters restore the default mapping 1, 2, 3, 4. In longer text only the first
// four count, and a character that is not a digit becomes 0: "1x34" gives 1, 0, 3, 4.
void TTabletManagerFrame::SetBActionsString(const QString &text)
{
    if (text.size() < 4) {
        m_actions = {1, 2, 3, 4};
        return;
    }
    for (size_t i = 0; i < 4; ++i) {
        const QChar c = text[qsizetype(i)];
        m_actions[i] = c.isDigit() ? c.digitValue() : 0;
    }
}

// The tablet is created on first use, and its records are connected to TabletProcedure at that
// moment. Code that must not create one asks m_tablet.get() instead.
TTablet *TTabletManagerFrame::Tablet()
{
    if (!m_tablet.get()) {
        TTablet *tablet = m_tablet.getOrCreate(*this, QStringLiteral("Tablet"));
        tablet->onTabletAction = [this](double x, double y, int button, bool changed) {
            TabletProcedure(x, y, button, changed);
        };
    }
    return m_tablet.get();
}

TTransformation_Afinni2D *TTabletManagerFrame::Transformation()
{
    return m_transformation.getOrCreate(*this, QStringLiteral("Transformation"));
}

// Creates an empty table when the transformation has none, so the result can be used without a
// check. To find out whether a table exists, ask the transformation directly, as SetAction_Run and
// TabletProcedure do.
TTransformationTable *TTabletManagerFrame::TransformationTable()
{
    TTransformation_Afinni2D *tr = Transformation();
    if (!tr->TransformationTable())
        tr->SetTransformationTable(new TTransformationTable);
    return tr->TransformationTable();
}

QString TTabletManagerFrame::TableFilePath()
{
    return UserConfigFolder() + QStringLiteral("TrTable.ott");
}

// Replaces the table in memory with the one in the file, so unsaved points are dropped. A missing
// file or one holding another kind of element gives an empty table.
void TTabletManagerFrame::LoadTable()
{
    TTransformationTable *table = nullptr;
    if (QFileInfo::exists(TableFilePath())) {
        TElement *loaded = LoadModelFile(TableFilePath());
        // The file may hold an element of another class; the cast then gives null and the loaded
        // element is deleted here, as nobody else has taken it.
        table = dynamic_cast<TTransformationTable *>(loaded);
        if (!table)
            delete loaded;
    }
    Transformation()->SetTransformationTable(table ? table : new TTransformationTable);
}

// A failure is shown to the user and reported as false; the table in memory stays as it is, so the
// calibration can still be used in this session.
bool TTabletManagerFrame::SaveTable()
{
    try {
        SaveModelFile(TransformationTable(), TableFilePath());
        return true;
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Kalibraci tabletu nelze uložit do ") + TableFilePath() +
                        QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return false;
    }
}

int TTabletManagerFrame::RunModal(QDialog &dialog)
{
    if (g_tabletModalAnswerer)
        return g_tabletModalAnswerer(dialog);
    return dialog.exec();
}

void TTabletManagerFrame::SetModalAnswerer(std::function<int(QDialog &)> answerer)
{
    g_tabletModalAnswerer = std::move(answerer);
}

// ------------------------------------------------------------ the frame

void TTabletManagerFrame::CreateFrame()
{
    auto *frame = new QFrame;
    frame->setToolTip(QStringLiteral("Tablet"));
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("TabletPanel"));
    panel->setFixedSize(12, 12);
    panel->setAutoFillBackground(true);
    layout->addWidget(panel);
    m_panel = panel;
    auto *button = new QToolButton;
    button->setText(QStringLiteral("     Tablet   "));
    button->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(button);
    auto action = [&](const char *name, const QString &caption, const char *property) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        // The frame is the context object, so the connection ends with it. The menu entries reach
        // the setters through the property names, the same way as any other caller of the
        // write-only properties.
        QObject::connect(a, &QAction::triggered, frame,
                [this, property] { SetPropertyStringByName(QLatin1String(property), QStringLiteral("True")); });
        return a;
    };
    m_runAction = action("Tablet_Run", QStringLiteral("Zapnout"), "Action_Run");
    m_runAction->setCheckable(true);
    m_settingsAction = action("Tablet_Settings", QStringLiteral("Nastavení"), "Action_Settings");
    m_transformAction = action("Tablet_Transformation", QStringLiteral("Transformace"), "Action_Transform");
    m_showAction = action("Tablet_ShowTrafo", QStringLiteral("Zobrazit body"), "Action_ShowTrafo");
    // Calibration and the display of points stay disabled until SetAction_Run has switched the
    // tablet on, which also makes sure that a table is loaded.
    m_transformAction->setEnabled(false);
    m_showAction->setEnabled(false);
    button->setMenu(menu);
    // The button itself and the menu entry do the same: both toggle the tablet.
    QObject::connect(button, &QToolButton::clicked, frame, [this] { SetAction_Run(true); });
    layout->addWidget(button);
    SetFrame(frame);
    setPanel(false);
}

// Green means on and red means off. Without a panel, as before CreateFrame, the call does nothing.
void TTabletManagerFrame::setPanel(bool on)
{
    if (!m_panel)
        return;
    QPalette p = m_panel->palette();
    p.setColor(QPalette::Window, on ? Qt::green : Qt::red);
    m_panel->setPalette(p);
}

void TTabletManagerFrame::RegisterCursors()
{
    NewCursorname(QStringLiteral("XHAIR"));
}

// Tells the user which half of the pair is expected: the target by mouse or the source by tablet.
// When nothing is expected a single blank is posted, which replaces the previous prompt.
void TTabletManagerFrame::statusText()
{
    QString text = QStringLiteral(" ");
    if (m_trEditStatus == tresWaitingForMouse)
        text = QStringLiteral("Sejměte cílový bod myší ...");
    else if (m_trEditStatus == tresWaitingForTablet)
        text = QStringLiteral("Sejměte zdrojový bod tabletem ...");
    PostTextMsgToOwners(tm_ShowText, text);
}

void TTabletManagerFrame::On_Activate()
{
    TPluvoFrame::On_Activate();
    statusText();
}

void TTabletManagerFrame::EndFlashTool()
{
    On_Activate();
}

void TTabletManagerFrame::SetTrEditStatus(TTrEditStatus status)
{
    m_trEditStatus = status;
    statusText();
    // Handles the waiting messages at once, so the new prompt need not wait until the caller
    // returns. Set other state that the handlers depend on before calling this method.
    ProcessPendingMessages();
}

// ------------------------------------------------------------- drawing

QImage *TTabletManagerFrame::picture() const
{
    // Only a bitmap device has a picture to draw into. For another device, or none, the result is
    // null and the drawing methods return without doing anything.
    auto *device = dynamic_cast<TBitmapDevice *>(Device());
    return device ? device->Bitmap() : nullptr;
}

void TTabletManagerFrame::repaint()
{
    PostMsgToOwners(tm_RePaint, nullptr, false);
}

void TTabletManagerFrame::xorCross(int x, int y)
{
    QImage *image = picture();
    if (!image || image->isNull())
        return;
    {
        // XOR: the same cross drawn twice leaves the picture as it was.
        QPainter painter(image);
        // Both lines cross the centre pixel, so it is inverted twice and keeps its colour; only
        // the arms are visible.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(QColor(192, 192, 192), 1, Qt::SolidLine));
        painter.drawLine(x - 5, y, x + 5, y);
        painter.drawLine(x, y - 5, x, y + 5);
    }
    // The painter's block has ended by now, so painting on the image is finished before the
    // repaint is requested.
    repaint();
}

void TTabletManagerFrame::blackCross(int x, int y)
{
    QImage *image = picture();
    if (!image || image->isNull())
        return;
    {
        QPainter painter(image);
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        painter.drawLine(x - 10, y, x + 10, y);
        painter.drawLine(x, y - 10, x, y + 10);
    }
    repaint();
}

void TTabletManagerFrame::pointName(int x, int y, const QString &name)
{
    QImage *image = picture();
    if (!image || image->isNull())
        return;
    {
        QPainter painter(image);
        painter.setPen(Qt::red);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(20);
        painter.setFont(font);
        painter.drawText(x + 5, y, name);
    }
    repaint();
}

// The target coordinates are kept in the model, so they are projected again each time and the
// crosses land correctly after the view has moved or changed scale.
void TTabletManagerFrame::showPoints()
{
    TPageProjection *projection = Device() ? Device()->Projection() : nullptr;
    if (!projection)
        return;
    TTransformationTable *table = TransformationTable();
    for (int i = 0; i < table->GetCount(); ++i)
        if (TIDBod *p = table->GetIDBod(i)) {
            const QPoint at = projection->GetPagePoint(p->cX, p->cY);
            blackCross(at.x(), at.y());
            pointName(at.x(), at.y(), p->GetName());
        }
}

void TTabletManagerFrame::On_tm_Review(TPluvoMessage *&message, bool &handled)
{
    TPluvoFrame::On_tm_Review(message, handled);
    // The new picture has no cross; the points of a calibration are shown
    // again.
    m_cursorVisible = false;
    if (m_tmfStatus == tmfsEditTransformation)
        showPoints();
}

// ------------------------------------------------------- tablet records

void TTabletManagerFrame::TabletProcedure(double aX, double aY, int Button, bool ButtonChanged)
{
    m_lastButton = Button;
    // Test mode comes first and ends here: the raw values are shown, and nothing reaches the
    // calibration or the owners.
    if (m_test && m_dialog) {
        m_dialog->l_X->setText(QString::number(aX));
        m_dialog->l_Y->setText(QString::number(aY));
        m_dialog->l_Button->setText(QString::number(Button));
        return;
    }
    if (m_tmfStatus == tmfsEditTransformation) {
        // Calibration takes a reading only when a tablet point is due, and only from a changed
        // button whose action is 1. Plain movement and the other buttons are ignored, so one press
        // completes one pair.
        if (m_trEditStatus != tresWaitingForTablet || !ButtonChanged || Action(Button) != 1)
            return;
        port::host().beep();
        TTransformationTable *table = TransformationTable();
        // The mouse click has already appended the pair with its target half, so the last point is
        // the one waiting for its source coordinates.
        if (TIDBod *p = table->GetIDBod(table->GetCount() - 1)) {
            p->zX = aX;
            p->zY = aY;
            SetTrEditStatus(tresWaitingForMouse);
            // The name is drawn at the remembered mouse position once the pair is complete, so a
            // cross without a name still lacks its tablet reading.
            pointName(m_mouseX, m_mouseY, p->GetName());
        }
        return;
    }
    TTransformation_Afinni2D *tr = Transformation();
    // Without a table or with a failed transformation the reading has no meaning in the model, so
    // it is dropped before any event or cross is made.
    if (tr->Error() != 0 || !tr->TransformationTable())
        return;
    m_ftx = aX;
    m_fty = aY;
    long double tx = 0, ty = 0;
    tr->TransformXY(aX, aY, tx, ty);
    const double x = double(tx), y = double(ty);
    if (ButtonChanged && Button >= 1 && Button <= 4) {
        const int action = Action(Button);
        // Ending a line hides the cross before the event goes out. It comes back only when a
        // reading falls on a different pixel, because an unchanged position returns early below.
        if (action == 4 && m_cursorVisible) {
            xorCross(m_lastX, m_lastY);
            m_cursorVisible = false;
        }
        port::host().beep();
        // The owners receive the mapped action and the transformed coordinates, not the physical
        // button or the raw reading.
        for (int i = 0; i < GetOwnersCount(); ++i)
            PostExternalDeviceEvent(tm_ExternalDeviceDown, GetOwnerEntity(i), action, x, y);
    }
    TPageProjection *projection = Device() ? Device()->Projection() : nullptr;
    if (!projection)
        return;
    const QPoint at = projection->GetPagePoint(x, y);
    // Positions are compared in whole pixels, so small movements that stay within the same pixel
    // cause no redrawing.
    if (at.x() == m_lastX && at.y() == m_lastY)
        return;
    // The old cross must be erased at exactly the position where it was drawn, so this comes
    // before m_lastX and m_lastY are overwritten. m_cursorVisible tells whether there is one;
    // drawing without it would leave a stray cross.
    if (m_cursorVisible)
        xorCross(m_lastX, m_lastY);
    m_cursorVisible = true;
    m_lastX = at.x();
    m_lastY = at.y();
    xorCross(m_lastX, m_lastY);
}

void TTabletManagerFrame::TabletProcessError(TSerialPort *, int place, quint32 code, const QString &text)
{
    if (m_dialog)
        m_dialog->Memo->append(QStringLiteral("Code %1 at %2 Text: %3").arg(code).arg(place).arg(text));
}

// -------------------------------------------------------------- actions

void TTabletManagerFrame::clampDelays()
{
    atLeastTwenty(m_charDelayTime);
    atLeastTwenty(m_extraDelayTime);
}

// A toggle: the argument is ignored and the tablet goes to the opposite of its present state. The
// settings are handed over before activation.
void TTabletManagerFrame::SetAction_Run(bool)
{
    clampDelays();
    TTablet *tablet = Tablet();
    tablet->SetRTOCharDelayTime(m_charDelayTime);
    tablet->SetRTOExtraDelayTime(m_extraDelayTime);
    tablet->SetConfigFile(m_configFile);
    tablet->SetMoveTolerance(m_moveTolerance);
    // Only a missing table is read from the file, so switching the tablet off and on keeps points
    // already in memory.
    if (!Transformation()->TransformationTable())
        LoadTable();
    const bool wasOn = tablet->Active();
    tablet->SetActive(!wasOn);
    // The state is read back because activation may fail; the menu and the panel then show what
    // the tablet really does, not what was requested.
    const bool on = tablet->Active();
    // CreateFrame sets all the menu actions together, so one check covers the three of them. It is
    // null when the tool runs without its frame.
    if (m_transformAction) {
        m_transformAction->setEnabled(on);
        m_showAction->setEnabled(on);
        m_runAction->setChecked(on);
    }
    setPanel(on);
    // A tablet switched off leaves no cross behind.
    if (!on && m_cursorVisible) {
        xorCross(m_lastX, m_lastY);
        m_cursorVisible = false;
    }
}

// Calibration begins and ends here. A new table or further points lead to the mouse and tablet
// loop, and a right click in that loop opens this dialog again; the other results end the
// calibration.
void TTabletManagerFrame::showTransformationDialog()
{
    TTransformation_Afinni2D *tr = Transformation();
    // The call makes sure a table exists, if only an empty one, before the key and the residuals
    // are computed.
    TTransformationTable *table = TransformationTable();
    tr->Initialize();
    tr->EvaluateDifferences();
    TTransformationTableDialog_Form dialog(this);
    dialog.setWindowTitle(m_tableFileCaption);
    dialog.Fill();
    const int result = RunModal(dialog);
    (void)table;
    if (result == TTransformationTableDialog_Form::Nova || result == TTransformationTableDialog_Form::DalsiBody) {
        if (result == TTransformationTableDialog_Form::Nova)
            tr->SetTransformationTable(nullptr); // a new empty table on next use
        // Both states are set before the owners are told to select this tool. The next left click
        // then starts a pair, and for further points it is appended to the existing ones.
        m_tmfStatus = tmfsEditTransformation;
        SetTrEditStatus(tresWaitingForMouse);
        PostMsgToOwners(tm_ToolSelected, this, false);
        return;
    }
    PostMsgToOwners(tm_ToolSelected, nullptr, false);
    m_tmfStatus = tmfsNIL;
    SetTrEditStatus(tresNIL);
    if (result == TTransformationTableDialog_Form::Pouzit) {
        // The key is computed again from the accepted points and stays in force even if saving the
        // table fails.
        tr->Initialize();
        SaveTable();
    } else {
        LoadTable(); // Storno or closing: the file's points again
    }
}

void TTabletManagerFrame::SetAction_Transform(bool)
{
    showTransformationDialog();
}

void TTabletManagerFrame::On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled)
{
    // Outside calibration, or while a flash tool is active, the click is left to others. Past this
    // line it counts as handled even if it does nothing, such as a left click while the tablet is
    // awaited.
    if (m_tmfStatus != tmfsEditTransformation || FlashTool())
        return;
    handled = true;
    if (event->Button() == mbRight) {
        event->SetButton(2);
        if (m_trEditStatus == tresWaitingForTablet) {
            // The half-made pair goes.
            TTransformationTable *table = TransformationTable();
            if (TElement *last = table->GetIDBod(table->GetCount() - 1))
                delete last;
        }
        showTransformationDialog();
        return;
    }
    if (event->Button() != mbLeft || m_trEditStatus != tresWaitingForMouse)
        return;
    TPageProjection *projection = Device() ? Device()->Projection() : nullptr;
    if (!projection)
        return;
    // Kept for TabletProcedure, which writes the point's name here when the tablet half arrives.
    m_lastX = m_mouseX = event->X();
    m_lastY = m_mouseY = event->Y();
    TTransformationTable *table = TransformationTable();
    auto *point = new TIDBod;
    // Numbers follow the count before insertion: with three points in the table the new one gets
    // 4.
    point->SetCislo(table->GetCount() + 1);
    const TDoubleCoord at = projection->GetModelPoint(event->X(), event->Y());
    point->cX = at.X;
    point->cY = at.Y;
    // The point enters the table with only its target half; the status set next makes
    // TabletProcedure fill in the source half of this last point.
    table->AddElement(point);
    SetTrEditStatus(tresWaitingForTablet);
    blackCross(event->X(), event->Y());
}

void TTabletManagerFrame::SetAction_ShowTrafo(bool)
{
    showPoints();
}

// The dialog edits copies, and the fields are taken over only on OK. The tablet is always switched
// off afterwards, and a tablet that was on is started again with the resulting settings.
void TTabletManagerFrame::SetAction_Settings(bool)
{
    clampDelays();
    const QString configFile = m_configFile;
    const int tolerance = m_moveTolerance;
    const quint32 charDelay = m_charDelayTime;
    const quint16 extraDelay = m_extraDelayTime;
    TTablet *tablet = Tablet();
    const bool wasOn = tablet->Active();
    auto *dialog = new TTabletDialog_Form(this);
    m_dialog = dialog;
    dialog->ed_ConfigFile->setText(m_configFile);
    dialog->ed_MoveTolerance->setValue(m_moveTolerance);
    for (int i = 0; i < 4; ++i)
        dialog->ed[i]->setValue(m_actions[size_t(i)]);
    dialog->ed_CharDelay->setText(QString::number(m_charDelayTime));
    dialog->ed_ExtraDelay->setText(QString::number(m_extraDelayTime));
    // Errors are listened to only while the dialog is open, since its memo is where they are
    // shown.
    tablet->OnProcessError = [this](TSerialPort *sender, int place, quint32 code, const QString &text) {
        TabletProcessError(sender, place, code, text);
    };
    const int result = RunModal(*dialog);
    tablet->OnProcessError = nullptr;
    // Ends a test that may still be running and switches the tablet off while the dialog still
    // exists.
    SetTest(false);
    if (result == QDialog::Accepted) {
        m_configFile = dialog->ed_ConfigFile->text();
        // The tolerance is taken over only together with a configuration file; with an empty name
        // the previous value stays.
        if (!m_configFile.isEmpty())
            m_moveTolerance = dialog->ed_MoveTolerance->value();
        for (int i = 0; i < 4; ++i)
            m_actions[size_t(i)] = dialog->ed[i]->value();
        m_charDelayTime = delayFromText(dialog->ed_CharDelay->text());
        m_extraDelayTime = quint16(delayFromText(dialog->ed_ExtraDelay->text()));
    } else {
        // Cancelling restores the values saved at the start. The button actions need no copy,
        // because this method assigns them only on OK.
        m_configFile = configFile;
        m_moveTolerance = tolerance;
        m_charDelayTime = charDelay;
        m_extraDelayTime = extraDelay;
    }
    m_dialog = nullptr;
    delete dialog;
    // SetAction_Run toggles, so it may be called only when the tablet is off. It also raises
    // delays that are too small and passes the new settings on.
    if (wasOn && !tablet->Active())
        SetAction_Run(true);
}

void TTabletManagerFrame::SetTest(bool on)
{
    if (!on) {
        m_test = false;
        // Asked directly, so that switching off does not create a tablet that never existed.
        if (m_tablet.get())
            Tablet()->SetActive(false);
        ProcessPendingMessages();
        return;
    }
    if (!m_dialog)
        return; // test mode lives only inside the settings dialog
    TTablet *tablet = Tablet();
    TTabletDialog_Form *d = m_dialog;
    d->Memo->clear();
    d->l_Text->setText(QStringLiteral("Zatím nic..."));
    // The tablet is stopped before it gets the values from the dialog, so the activation below
    // starts with them.
    tablet->SetActive(false);
    d->l_X->setText(QStringLiteral("-"));
    d->l_Y->setText(QStringLiteral("-"));
    d->l_Button->setText(QStringLiteral("-"));
    tablet->SetConfigFile(d->ed_ConfigFile->text());
    tablet->SetMoveTolerance(d->ed_MoveTolerance->value());
    const quint32 charDelay = delayFromText(d->ed_CharDelay->text());
    const quint32 extraDelay = delayFromText(d->ed_ExtraDelay->text());
    tablet->SetRTOCharDelayTime(charDelay);
    tablet->SetRTOExtraDelayTime(quint16(extraDelay));
    // Shows the delays as they were understood: "abc" in a field turns into 50.
    d->ed_CharDelay->setText(QString::number(charDelay));
    d->ed_ExtraDelay->setText(QString::number(extraDelay));
    d->Memo->clear();
    // Set before activation, so that even the first record goes to the dialog and not to the
    // drawing.
    m_test = true;
    tablet->SetActive(true);
    d->l_Text->setText(tablet->CommPort() + (tablet->Active() ? QStringLiteral(": Tablet zřejmě funguje")
                                                              : QStringLiteral(": Tablet evidentně stávkuje")));
}

void RegisterTabletManagerClasses()
{
    RegisterElementClasses<TTabletManagerFrame>();
}

} // namespace vorem::shell
