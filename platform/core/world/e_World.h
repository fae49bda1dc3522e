#pragma once

// The world: the single root of the object model. Its children are the
// program-wide containers (class registry, main tool, system register,
// object model, work place); it owns the queue of posted platform messages
// and delivers them (HandleWinMessage), and it is the handler of exceptions
// nobody else caught (HandleException).
//
// The world and everything below it belong to the main thread; worker
// threads only post messages (the thread rule is in MessageQueue.h).

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/core/world/MessageQueue.h"

#include <exception>
#include <memory>

namespace pluvo {

class TTechnology;
class TPluvoMessage;

// The object model: holds the models of the running program ("DATA" ...).
class TObjectModel : public TOwnerEntity {
    PLUVO_CLASS(TObjectModel, TOwnerEntity)
};

// The work place.
class TWorkPlace : public TOwnerEntity {
    PLUVO_CLASS(TWorkPlace, TOwnerEntity)
};

// A window message as the hook sees it: number, first parameter, and the
// platform message object in place of the second parameter.
struct TWinMessage {
    unsigned Msg = 0;
    qintptr WParam = 0;
    TPluvoMessage *LParam = nullptr;
};

class TWorld : public TEntity {
    PLUVO_CLASS(TWorld, TEntity)
public:
    // Attaches the program-wide class registry as the first child
    // "ObjectClasses" (the registry must exist: classes are registered first).
    TWorld();
    // Undelivered messages are freed; the registry is only detached.
    ~TWorld() override;

    // Containers, created on first use (except the main tool and registry).
    TTechnology *MainTool() const;
    void SetMainTool(TTechnology *tool);
    TTechnology *MainToolIfAny() const { return m_mainTool.get(); }
    // The system register: the registered class TSystemRegister, or a plain
    // owner entity while that class is not registered.
    TOwnerEntity *SystemRegister();
    void SetSystemRegister(TOwnerEntity *r);
    // The program-wide registry, listed as the world's first child so that
    // it can be explored; it belongs to the program, which keeps it for the
    // whole run, and the world never frees it.
    TOwnerEntity *ObjectClasses() const;
    void SetObjectClasses(TOwnerEntity *) {}
    TObjectModel *ObjectModel();
    void SetObjectModel(TObjectModel *m);
    TWorkPlace *WorkPlace();
    void SetWorkPlace(TWorkPlace *w);

    // Called when the main tool is asked for and absent; nothing here.
    virtual void Error() {}
    // Delivery of one queued platform message (window message 0x8064 with
    // first parameter 123): to the receiver, else to the main tool; the
    // message is freed afterwards, also when a handler raised.
    virtual void HandleWinMessage(TWinMessage &message, bool &handled);
    // The handler of exceptions nobody caught: "World Level Error :" box.
    virtual void HandleException(TElement *sender, const std::exception &e);

    // The queue of posted messages and its pump.
    MessageQueue &Queue() { return m_queue; }
    int ProcessMessages() { return m_queue.ProcessMessages(); }

    // Published application values.
    TElement *Application() const { return nullptr; }
    QString ApplicExeName() const;
    QString ApplicDir() const;
    QString ApplicHelpFile() const { return m_helpFile; }
    void SetApplicHelpFile(const QString &s) { m_helpFile = s; }
    QString ApplicHint() const { return m_hint; }
    void SetApplicHint(const QString &s) { m_hint = s; }
    bool ApplicShowHint() const { return m_showHint; }
    void SetApplicShowHint(bool b) { m_showHint = b; }
    int ApplicHintColor() const { return m_hintColor; }
    void SetApplicHintColor(int c) { m_hintColor = c; }
    int ApplicHintPause() const { return m_hintPause; }
    void SetApplicHintPause(int ms) { m_hintPause = ms; }
    TElement *ApplicMainForm() const { return nullptr; }
    QString ApplicTitle() const { return m_title; }
    void SetApplicTitle(const QString &s) { m_title = s; }
    void SetTestElement(TOwnerElement *e);

protected:
    // Before the children go: waiting messages are dropped and the registry
    // is let go, not freed.
    void beforeFree() override;

private:
    void deliver(TPluvoMessage *message);
    // Undelivered messages are freed; the world stops being the program's
    // world; the registry is only detached.
    void shutDown();

    ChildField<TTechnology> m_mainTool;
    ChildField<TOwnerEntity> m_systemRegister;
    ChildField<TObjectModel> m_objectModel;
    ChildField<TWorkPlace> m_workPlace;
    MessageQueue m_queue;

    QString m_helpFile;
    QString m_hint;
    bool m_showHint = true;
    int m_hintColor = 0xE1FFFF; // the usual pale yellow, as BGR
    int m_hintPause = 500;
    QString m_title;
};

// The program-wide world reference; none before the main tool made it.
TWorld *World();
void SetWorld(TWorld *world);
// Delivers pending messages of the world's queue (the installed pump).
void ProcessWorldMessages();
// Lets the Qt event loop of the application object's thread deliver the
// world's messages: each post, from any thread, wakes it (see the thread
// rule in MessageQueue.h). Does nothing until an application object exists.
void DeliverMessagesFromEventLoop(TWorld &world);
// The element last recorded through TestElement.
TOwnerElement *TestElementSlot();

// Registers TObjectModel and TWorld.
void RegisterWorldClasses();

} // namespace pluvo
