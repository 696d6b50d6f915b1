/*
 * Gives the skeleton tests one small JSON text to parse from memory or write to disk. Its numbers
 * are chosen to be easy to trace: the lid's bone sits at 10 + 50 = 60, and the opening turns it 90
 * degrees in one second. The tests hard-code values worked out from these keys, so a changed
 * number here means changed expectations there.
 */
#pragma once
// A small chest skeleton: a body with a lid on it and a gem beside, three animations.
#include <string>

namespace orbit_test {

// The broken-file test finds pieces of this text by exact match, so even a changed space can stop
// it. The events of "open" stand out of time order, 0.5 before 0, yet must fire by time. Only
// "open" to "tap" has a mix, 0.2 s; other pairs use the default of 0.
inline const char* kChestJson = R"({
  "skeleton": {"images": "T/", "default_mix": 0},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 10},
    {"name": "lid", "parent": "body", "y": 50, "length": 40},
    {"name": "gem", "parent": "root", "x": 30}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "body"},
    {"name": "lid", "bone": "lid", "attachment": "lid"},
    {"name": "gem", "bone": "gem", "attachment": "gem", "blend": "additive", "color": "ffffff80"}
  ],
  "skins": {
    "default": {
      "body": {"body": {"width": 100, "height": 60}},
      "lid": {"lid": {"width": 100, "height": 20, "y": 10}, "lid_open": {"width": 100, "height": 30}},
      "gem": {"gem": {"width": 20, "height": 20}}
    },
    "gold": {"body": {"body": {"sprite": "T/gold_body", "width": 100, "height": 60}}}
  },
  "events": {"start": {}, "pop": {"int": 1, "string": "card"}},
  "animations": {
    "open": {
      "bones": {
        "lid": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]},
        "body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": 20}],
                 "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 2, "y": 0.5}]}
      },
      "slots": {
        "lid": {"attachment": [{"time": 0.5, "name": "lid_open"}]},
        "gem": {"color": [{"time": 0, "color": "ffffff00"}, {"time": 1, "color": "ffffffff"}]}
      },
      "events": [{"time": 0.5, "name": "pop", "int": 3}, {"time": 0, "name": "start"}]
    },
    "tap": {
      "bones": {"gem": {"rotate": [{"time": 0, "angle": 0, "curve": "stepped"}, {"time": 0.2, "angle": 45}]}},
      "draw_order": [{"time": 0.1, "order": ["body", "gem", "lid"]}],
      "events": [{"time": 0.1, "name": "pop"}]
    },
    "bob": {
      "bones": {"body": {"translate": [{"time": 0, "y": 0, "curve": [0.42, 0, 0.58, 1]}, {"time": 0.5, "y": 10}, {"time": 1, "y": 0}]}}
    }
  },
  "mix": [{"from": "open", "to": "tap", "duration": 0.2}]
})";

} // namespace orbit_test
