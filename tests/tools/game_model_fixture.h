// A test server of the "game" profile over a script's `world` lines (it waits 20 s, then ends),
// with a raw client on its world link: the fixture of the items, market, mail and trade models'
// tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/tools/raw_client.h"
#include "tests/tools/running_server.h"
#include "tools/testserver/server.h"

class GameModelTest : public ::testing::Test {
 protected:
  void startScript(const std::string& lines) {
    testserver::Options o;
    o.profile = "game";
    o.maxSeconds = 20;
    server = std::make_unique<veldra_test::RunningServer>(lines + "wait 20000\n", o);
    ASSERT_TRUE(server->listening());
    client = std::make_unique<veldra_test::RawClient>(server->world());
    ASSERT_TRUE(client->s.valid());
  }
  int32_t answer(uint32_t want, std::vector<uint8_t>* payload = nullptr) { return client->answer(want, payload); }
  std::string transcript() const {
    std::string all;
    for (const std::string& l : server->server().transcript()) all += l + "\n";
    return all;
  }
  std::unique_ptr<veldra_test::RunningServer> server;
  std::unique_ptr<veldra_test::RawClient> client;
};
