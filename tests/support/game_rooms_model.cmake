# The game server's rooms in memory, on Qt Core and base only: the fake server and the development server
# both mount it, so it is built with or without the tests.
set(_rooms ${CMAKE_CURRENT_LIST_DIR})
add_library(kavo_game_rooms_model STATIC ${_rooms}/game_rooms_model.cpp ${_rooms}/classic_puzzle_referee.cpp)
target_link_libraries(kavo_game_rooms_model PUBLIC kavo_qt kavo_base)
kavo_publish_headers(kavo_game_rooms_model ${_rooms} HEADERS game_rooms_model.h game_referee.h classic_puzzle_referee.h)
kavo_register_headers(kavo_game_rooms_model ${_rooms}
  SOURCES game_rooms_model.cpp classic_puzzle_referee.cpp HEADERS game_referee.h LINKS kavo_game_rooms_model)
unset(_rooms)
