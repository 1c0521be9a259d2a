@echo off
echo greeted %1
