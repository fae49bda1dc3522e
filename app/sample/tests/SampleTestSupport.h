#pragma once

// What the sample's tests need before their first case: the application
// object the drawing needs and the sample's classes.

#include "app/sample/SampleProject.h"

#include <QGuiApplication>

namespace vorem::sample::test {

inline void StartSampleTests()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_sample";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    RegisterSampleClasses();
}

} // namespace vorem::sample::test
