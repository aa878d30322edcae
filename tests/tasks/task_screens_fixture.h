// The task screens' fixture: the tasks fixture's users (their tasks reachable from their states), a
// window per test whose navigator holds a first route, the frames pumped by hand and a fixed time zone.
#pragma once

#include "tasks/screens/conversation_tasks_page.h"
#include "tasks/task_texts.h"
#include "tests/tasks/tasks_fixture.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QWidget>

#include <ctime>
#include <memory>

namespace kavo::test {

class TaskScreensTest : public TasksTest {
protected:
    void SetUp() override
    {
        // Due times read in local time: one zone for every run, away from UTC.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        TasksTest::SetUp();
    }

    void TearDown() override
    {
        window_.reset();
        QCoreApplication::processEvents();
        TasksTest::TearDown();
    }

    // A shown window whose navigator holds only its first route.
    VeradNavigator& showWindow(int width = 720, int height = 900)
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(width, height);
        navigator_ = new VeradNavigator(window_.get());
        navigator_->setGeometry(0, 0, width, height);
        first_ = new QWidget;
        fireAndForget(navigator_->pushPage(first_, QStringLiteral("/")), "the first route");
        window_->show();
        settle();
        return *navigator_;
    }

    // The tasks page of the user, pushed and loaded.
    ConversationTasksPage* openPage(const QString& id, TaskScope scope, std::optional<QString> taskId = std::nullopt)
    {
        if (!navigator_) showWindow();
        auto* page = new ConversationTasksPage(*tasks.at(id), std::move(scope), std::move(taskId));
        fireAndForget(navigator_->pushPage(page, QStringLiteral("conversation-tasks")), "the tasks page");
        settle();
        waitIdle(page->controller());
        return page;
    }

    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            if (navigator_) navigator_->finishTransition();
            VeradFrames::pump();
        }
    }

    // Until the controller neither loads nor saves, the frames pumped.
    void waitIdle(const ConversationTaskController& controller)
    {
        settle();
        EXPECT_TRUE(pumpUntil([&] {
            VeradFrames::pump();
            return !controller.loading() && !controller.saving();
        }));
        settle();
    }

    // The shown widget of the key (a closed sheet may linger until its deletion), else any.
    template <typename T = QWidget>
    T* find(const QString& key) const
    {
        const QList<T*> all = window_->findChildren<T*>(key);
        for (T* each : all)
            if (each->isVisible()) return each;
        return all.isEmpty() ? nullptr : all.front();
    }

    // Clicks the button with the key as a user would, and lets what it started land.
    void click(const QString& key)
    {
        auto* button = find<QAbstractButton>(key);
        ASSERT_TRUE(button) << key.toStdString();
        ASSERT_TRUE(button->isEnabled()) << key.toStdString();
        button->click();
        settle();
    }

    [[nodiscard]] static QString text(const QString& key) { return taskText(AppLanguage::en, key); }

    void setLocked(const QString& id, bool locked)
    {
        AppState& state = stateOf(id);
        state.lock().appLockEnabled = true;
        state.lock().unlocked = !locked;
        state.notifyFeatureChange(StateSlice::lock);
        settle();
    }

    // Sets the status of a task on the server, as another device of its creator would.
    void setServerStatus(const QString& contextId, const QString& taskId, const QString& status)
    {
        server::TaskRoutes::Context& context = routes.context(contextId);
        for (server::TaskRoutes::Task& task : context.tasks)
            if (task.id == taskId) {
                task.status = status;
                ++task.revision;
            }
        ++context.changes;
    }

    std::unique_ptr<QWidget> window_;
    VeradNavigator* navigator_ = nullptr;
    QWidget* first_ = nullptr;
};

} // namespace kavo::test
