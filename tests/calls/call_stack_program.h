// What the stand-in application program of the media stack's host test reports on, and with which methods.
#pragma once

// The program reports "noStack", "failed" (the failure's text), "connected" (the local candidate type of
// the selected pair) and "closed" here.
inline constexpr char kCallStackProgramChannel[] = "kavo.test/call_stack";
