#pragma once
class Store {};
