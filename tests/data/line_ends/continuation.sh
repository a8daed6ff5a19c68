#!/bin/sh
echo x\

