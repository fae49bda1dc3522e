/*
 * Filters one window's events and turns them into calls on the form. Moves and resizes go through
 * sizeMoved, which starts a size move on the form and restarts the timer that ends it; drops
 * become a list of file paths, and a close the form forbids is stopped. The form is checked for
 * null before use, and without it events pass on untouched.
 */
#include "platform/forms/ui/FormEvents.h"

#include "platform/core/elements/MessageCodes.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

namespace vorem::shell {

FormEvents::FormEvents(QWidget *window, pluvo::TPLUVOForm *form)
    : QObject(window), m_window(window), m_form(form)
{
    m_sizeMoveEnd.setSingleShot(true);
    m_sizeMoveEnd.setInterval(kSizeMovePauseMs);
    QObject::connect(&m_sizeMoveEnd, &QTimer::timeout, this, [this] {
        if (pluvo::TPLUVOForm *f = m_form)
            f->EndSizeMove();
    });
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

void FormEvents::sizeMoved()
{
    pluvo::TPLUVOForm *form = m_form;
    if (!form || !m_window->isVisible())
        return;
    if (!form->SizeMove())
        form->StartSizeMove();
    // Each event restarts the pause: with events at 0, 100 and 250 ms the end comes at 550 ms.
    m_sizeMoveEnd.start();
}

bool FormEvents::eventFilter(QObject *watched, QEvent *event)
{
    pluvo::TPLUVOForm *form = m_form;
    if (watched != m_window || !form)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (form->AcceptDropFiles() && drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        QStringList names;
        for (const QUrl &url : drop->mimeData()->urls())
            if (url.isLocalFile())
                names << QFileInfo(url.toLocalFile()).absoluteFilePath();
        // The list is empty when none of the dropped URLs is a local file.
        form->DropFiles(names);
        drop->acceptProposedAction();
        return true;
    }
    case QEvent::Move:
    case QEvent::Resize:
        sizeMoved();
        break;
    case QEvent::Close:
        if (!form->IsPossibleToClose()) {
            event->ignore();
            if (pluvo::TTool *tool = form->Tool())
                tool->PostMsg(pluvo::tm_QuitTask, tool, nullptr, false);
            // Taking the event here keeps the window's own handler from accepting the close after
            // all.
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vorem::shell
